// Timed routines: C++20 coroutines stepped by the frame loop.
//
//   Routine Blink(Renderer* r) {
//     for (;;) { r->visible = !r->visible; co_await Seconds(0.5f); }
//   }
//   component->StartRoutine(Blink(renderer));
//
// A routine runs its first step at once when started, then resumes when what it awaits is done:
//   NextFrame()      the routine phase of the next frame
//   EndOfFrame()     after this frame's render (or the next frame's, when already past it)
//   Seconds(t)       t seconds of game time (scaled); t <= 0 resumes next frame
//   RealSeconds(t)   t seconds of real time, unaffected by the time scale
//   Until(pred)      the first routine phase in which pred() is true (at once if true already)
//   co_await other   another routine, started at once; resumes when it has finished
// A time wait that follows a time wait counts from the moment the previous one ended, not from
// the frame that noticed it, so a long frame runs a chain of waits exactly as many short frames
// would.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "engine/routine/Coroutine.h"
#include "engine/routine/FramePool.h"

namespace engine {

class Component;

enum class WaitKind { None, NextFrame, EndOfFrame, Seconds, RealSeconds, Until, Routine };

struct Wait {
  WaitKind kind = WaitKind::None;
  double seconds = 0.0;
  std::function<bool()> predicate;
};

class Routine {
 public:
  struct promise_type {
    Routine get_return_object() {
      return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
    }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() { std::terminate(); }
    // Coroutine frames come from a recycling pool: routines start and end all the time.
    static void* operator new(std::size_t size) { return FramePool::Allocate(size); }
    static void operator delete(void* block, std::size_t size) { FramePool::Release(block, size); }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  explicit operator bool() const { return static_cast<bool>(handle_); }
  // Hands the coroutine over to the scheduler.
  Handle Release() { return std::exchange(handle_, {}); }

  // Awaiting a routine from another routine starts it and waits for its end.
  struct Awaiter {
    Handle child;
    bool await_ready() const noexcept { return !child; }
    bool await_suspend(coro::coroutine_handle<>) noexcept;
    void await_resume() const noexcept {}
  };
  Awaiter operator co_await() && { return Awaiter{Release()}; }

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// Identifies one started routine; stays valid (and inert) after the routine has ended.
struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

struct WaitAwaiter {
  Wait wait;
  bool await_ready() const;
  void await_suspend(coro::coroutine_handle<>);
  void await_resume() const noexcept {}
};

WaitAwaiter NextFrame();
WaitAwaiter EndOfFrame();
WaitAwaiter Seconds(double seconds);
WaitAwaiter RealSeconds(double seconds);
WaitAwaiter Until(std::function<bool()> predicate);

}  // namespace engine
