// Event<Args...>: a synchronous broadcast with (receiver, operation) listeners.
//
// The rules the game depends on:
//  1. Add appends, with no duplicate check: a pair added twice is called twice.
//  2. Remove takes out one registration of the same (receiver, operation) pair, the oldest one;
//     removing a pair that is not registered does nothing.
//  3. Raise calls, synchronously and in order, every listener that was registered when the raise
//     began, including those removed while it runs; listeners added during a raise wait for the
//     next one.
//  4. Listeners may add, remove and raise (nested raises follow the same rules).
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Event {
 public:
  // Room for a few listeners from the start, so that the first ones to join (often in the middle
  // of a run, when play begins) do not allocate; Reserve makes room for more.
  static constexpr std::size_t kInitialRoom = 4;

  Event() { listeners_.reserve(kInitialRoom); }
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  // A member operation of a receiver.
  template <class R>
  void Add(R* receiver, void (R::*operation)(Args...)) {
    listeners_.push_back(MakeMember(receiver, operation));
  }
  template <class R>
  void Remove(R* receiver, void (R::*operation)(Args...)) {
    RemoveMatching(MakeMember(receiver, operation));
  }

  // A free or static function.
  void Add(void (*function)(Args...)) { listeners_.push_back(MakeFree(function)); }
  void Remove(void (*function)(Args...)) { RemoveMatching(MakeFree(function)); }

  // Any callable, identified by an explicit (receiver, tag) pair standing in for the operation.
  void Add(const void* receiver, const void* tag, std::function<void(Args...)> callable) {
    Listener l;
    l.receiver = receiver;
    std::memcpy(l.key.data(), &tag, sizeof(tag));
    l.kind = Kind::Callable;
    l.callable = std::move(callable);
    l.invoke = &InvokeCallable;
    listeners_.push_back(std::move(l));
  }
  void Remove(const void* receiver, const void* tag) {
    Listener l;
    l.receiver = receiver;
    std::memcpy(l.key.data(), &tag, sizeof(tag));
    l.kind = Kind::Callable;
    RemoveMatching(l);
  }

  // Makes room for this many registrations, so that adding up to them allocates nothing.
  void Reserve(std::size_t listeners) { listeners_.reserve(listeners); }

  template <class R>
  bool Contains(R* receiver, void (R::*operation)(Args...)) const {
    return Find(MakeMember(receiver, operation)) != kNone;
  }

  void Raise(Args... args) {
    const std::size_t count = listeners_.size();
    ++raiseDepth_;
    for (std::size_t i = 0; i < count; ++i) {
      // Copy the call data: a listener may add listeners and so move the vector.
      Listener& l = listeners_[i];
      auto invoke = l.invoke;
      if (l.kind == Kind::Callable) {
        auto callable = l.callable;  // the vector may reallocate under it
        callable(args...);
      } else {
        Listener copy = l;
        invoke(copy, args...);
      }
    }
    if (--raiseDepth_ == 0) Compact();
  }

  // Registrations that are still live (removed ones disappear at once from this count).
  std::size_t Count() const {
    std::size_t n = 0;
    for (const auto& l : listeners_)
      if (!l.removed) ++n;
    return n;
  }
  void Clear() {
    if (raiseDepth_ == 0) {
      listeners_.clear();
      return;
    }
    for (auto& l : listeners_) l.removed = true;  // the raise under way erases them after it
  }

 private:
  enum class Kind { Member, Free, Callable };
  static constexpr std::size_t kKeyBytes = 2 * sizeof(void*);
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  struct Listener {
    const void* receiver = nullptr;
    std::array<unsigned char, kKeyBytes> key{};
    Kind kind = Kind::Free;
    bool removed = false;
    void (*invoke)(const Listener&, Args...) = nullptr;
    std::function<void(Args...)> callable;
  };

  template <class R>
  static Listener MakeMember(R* receiver, void (R::*operation)(Args...)) {
    using Op = void (R::*)(Args...);
    static_assert(sizeof(Op) <= kKeyBytes, "member operation pointer larger than expected");
    Listener l;
    l.receiver = receiver;
    std::memcpy(l.key.data(), &operation, sizeof(Op));
    l.kind = Kind::Member;
    l.invoke = [](const Listener& self, Args... args) {
      Op op;
      std::memcpy(&op, self.key.data(), sizeof(Op));
      (static_cast<R*>(const_cast<void*>(self.receiver))->*op)(args...);
    };
    return l;
  }
  static Listener MakeFree(void (*function)(Args...)) {
    using Fn = void (*)(Args...);
    Listener l;
    std::memcpy(l.key.data(), &function, sizeof(Fn));
    l.kind = Kind::Free;
    l.invoke = [](const Listener& self, Args... args) {
      Fn fn;
      std::memcpy(&fn, self.key.data(), sizeof(Fn));
      fn(args...);
    };
    return l;
  }
  static void InvokeCallable(const Listener& self, Args... args) { self.callable(args...); }

  std::size_t Find(const Listener& probe) const {
    for (std::size_t i = 0; i < listeners_.size(); ++i) {
      const Listener& l = listeners_[i];
      if (!l.removed && l.kind == probe.kind && l.receiver == probe.receiver && l.key == probe.key)
        return i;
    }
    return kNone;
  }
  void RemoveMatching(const Listener& probe) {
    const std::size_t i = Find(probe);
    if (i == kNone) return;
    if (raiseDepth_ == 0) {
      listeners_.erase(listeners_.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
    listeners_[i].removed = true;  // still called by the raise under way; erased after it
  }
  void Compact() {
    std::erase_if(listeners_, [](const Listener& l) { return l.removed; });
  }

  std::vector<Listener> listeners_;
  int raiseDepth_ = 0;
};

}  // namespace engine
