// TweenCallback: the callable a tween keeps — its getter, its setter and its callbacks. It works
// like std::function, with one difference that matters to the frame loop: the target always lives
// inside the callback, in kTweenCallbackCapacity bytes, so creating, copying and firing tweens
// never touches the heap (libstdc++'s std::function keeps only 16 bytes of plain captures in place
// and allocates for anything larger, or anything holding a shared_ptr). A lambda whose captures do
// not fit does not compile: capture pointers or handles rather than big values, or raise the
// capacity.
//
// Like std::function, a callback made from a null function pointer or an empty std::function is
// empty, and calling an empty callback is an error (it aborts).
#pragma once

#include <cstddef>
#include <cstdlib>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

// Room for the largest capture the game's tweens make: a handle and two colours.
inline constexpr std::size_t kTweenCallbackCapacity = 48;

template <class Signature>
class TweenCallback;

template <class R, class... Args>
class TweenCallback<R(Args...)> {
 public:
  TweenCallback() noexcept = default;
  TweenCallback(std::nullptr_t) noexcept {}  // NOLINT: reads like std::function's

  template <class F, class Fn = std::decay_t<F>,
            class = std::enable_if_t<!std::is_same_v<Fn, TweenCallback> &&
                                     std::is_invocable_r_v<R, Fn&, Args...>>>
  TweenCallback(F&& f) {  // NOLINT: converts implicitly from lambdas, like std::function
    static_assert(sizeof(Fn) <= kTweenCallbackCapacity,
                  "tween callback captures must fit in kTweenCallbackCapacity bytes");
    static_assert(alignof(Fn) <= alignof(std::max_align_t), "over-aligned tween callback");
    static_assert(std::is_copy_constructible_v<Fn>, "tween callbacks are copied like values");
    if constexpr (std::is_pointer_v<Fn> || std::is_member_pointer_v<Fn> ||
                  IsStdFunction<Fn>::value) {
      if (!f) return;
    }
    ::new (static_cast<void*>(storage_)) Fn(std::forward<F>(f));
    ops_ = &kOps<Fn>;
  }

  TweenCallback(const TweenCallback& other) : ops_(other.ops_) {
    if (ops_) ops_->copy(storage_, other.storage_);
  }
  TweenCallback(TweenCallback&& other) noexcept : ops_(std::exchange(other.ops_, nullptr)) {
    if (ops_) ops_->move(storage_, other.storage_);
  }
  TweenCallback& operator=(const TweenCallback& other) {
    if (this != &other) {
      Reset();
      if (other.ops_) other.ops_->copy(storage_, other.storage_);
      ops_ = other.ops_;
    }
    return *this;
  }
  TweenCallback& operator=(TweenCallback&& other) noexcept {
    if (this != &other) {
      Reset();
      if (other.ops_) other.ops_->move(storage_, other.storage_);
      ops_ = std::exchange(other.ops_, nullptr);
    }
    return *this;
  }
  TweenCallback& operator=(std::nullptr_t) noexcept {
    Reset();
    return *this;
  }
  ~TweenCallback() { Reset(); }

  explicit operator bool() const noexcept { return ops_ != nullptr; }

  R operator()(Args... args) const {
    if (!ops_) std::abort();  // the game builds without exceptions: no bad_function_call
    return ops_->invoke(storage_, std::forward<Args>(args)...);
  }

 private:
  template <class T>
  struct IsStdFunction : std::false_type {};
  template <class S>
  struct IsStdFunction<std::function<S>> : std::true_type {};

  // What the stored type needs done, one table per type.
  struct Ops {
    R (*invoke)(void* target, Args&&... args);
    void (*copy)(void* to, const void* from);
    void (*move)(void* to, void* from) noexcept;  // moves, then destroys the source
    void (*destroy)(void* target) noexcept;
  };
  template <class Fn>
  static constexpr Ops kOps = {
      [](void* target, Args&&... args) -> R {
        if constexpr (std::is_void_v<R>) {
          std::invoke(*static_cast<Fn*>(target), std::forward<Args>(args)...);
        } else {
          return std::invoke(*static_cast<Fn*>(target), std::forward<Args>(args)...);
        }
      },
      [](void* to, const void* from) { ::new (to) Fn(*static_cast<const Fn*>(from)); },
      [](void* to, void* from) noexcept {
        ::new (to) Fn(std::move(*static_cast<Fn*>(from)));
        static_cast<Fn*>(from)->~Fn();
      },
      [](void* target) noexcept { static_cast<Fn*>(target)->~Fn(); },
  };

  void Reset() noexcept {
    if (ops_) ops_->destroy(storage_);
    ops_ = nullptr;
  }

  alignas(std::max_align_t) mutable unsigned char storage_[kTweenCallbackCapacity];
  const Ops* ops_ = nullptr;
};

}  // namespace engine
