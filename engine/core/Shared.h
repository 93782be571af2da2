// Shared<T>: shared ownership of one object; the last owner to let go deletes it. It stands in
// for std::shared_ptr, which costs the browser build more than it gives: libc++'s control block
// (__shared_weak_count) is compiled into the prebuilt library with RTTI on, so a single
// make_shared brings its type_info and with it the runtime's type_info classes and their
// base-class search into our -fno-rtti wasm: 4 KB of wasm, 1.7 KB of the gzipped download, for
// code the game never runs.
//
// This one keeps what the game uses: a count beside the object and a plain function pointer that
// destroys them, no virtual functions, no weak owners, no custom deleters. The count is not atomic
// (the game runs on one thread). Like std::shared_ptr, an owner of a base class deletes the object
// as the type it was made as, and MakeShared puts the count and the object in one allocation.
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

namespace engine {

namespace shared_detail {

// What all owners of one object share: how many they are and how to destroy the object (and this
// block) once the last of them lets go.
struct Count {
  long owners = 1;
  void (*destroy)(Count* self) noexcept = nullptr;
};

// MakeShared's single allocation: the count with the object behind it.
template <class T>
struct WithObject : Count {
  template <class... Args>
  explicit WithObject(Args&&... args) : Count{1, &Destroy}, object(std::forward<Args>(args)...) {}
  static void Destroy(Count* self) noexcept { delete static_cast<WithObject*>(self); }
  T object;
};

// An object made elsewhere with new and handed over (one whose copy constructor is private, say).
template <class T>
struct Adopted : Count {
  explicit Adopted(T* object) : Count{1, &Destroy}, owned(object) {}
  static void Destroy(Count* self) noexcept {
    auto* block = static_cast<Adopted*>(self);
    delete block->owned;
    delete block;
  }
  T* owned;
};

}  // namespace shared_detail

template <class T>
class Shared;
template <class T, class... Args>
Shared<T> MakeShared(Args&&... args);

template <class T>
class Shared {
  template <class U>
  using IfConvertible = std::enable_if_t<std::is_convertible_v<U*, T*>>;

 public:
  constexpr Shared() noexcept = default;
  constexpr Shared(std::nullptr_t) noexcept {}  // NOLINT: converts like a null pointer
  // Takes ownership of an object made with new (null gives an empty pointer); it is deleted as U.
  template <class U, class = IfConvertible<U>>
  explicit Shared(U* owned)
      : object_(owned), count_(owned ? new shared_detail::Adopted<U>(owned) : nullptr) {}

  Shared(const Shared& other) noexcept : object_(other.object_), count_(other.count_) { Retain(); }
  Shared(Shared&& other) noexcept
      : object_(std::exchange(other.object_, nullptr)),
        count_(std::exchange(other.count_, nullptr)) {}
  // A pointer to a derived class converts to one to its base, as raw pointers do.
  template <class U, class = IfConvertible<U>>
  Shared(const Shared<U>& other) noexcept  // NOLINT: implicit, like the raw pointer conversion
      : object_(other.object_), count_(other.count_) {
    Retain();
  }
  template <class U, class = IfConvertible<U>>
  Shared(Shared<U>&& other) noexcept  // NOLINT: implicit, like the raw pointer conversion
      : object_(std::exchange(other.object_, nullptr)),
        count_(std::exchange(other.count_, nullptr)) {}

  // Copy, move, convert and null all come through the parameter; the old object is let go only
  // after the new one is held, so assigning a pointer to itself (or to a co-owner) is safe.
  Shared& operator=(Shared other) noexcept {
    Swap(other);
    return *this;
  }
  ~Shared() { Release(); }

  void reset() noexcept { Shared().Swap(*this); }

  T* get() const noexcept { return object_; }
  T* operator->() const noexcept { return object_; }
  T& operator*() const noexcept { return *object_; }
  explicit operator bool() const noexcept { return object_ != nullptr; }
  // How many Shared pointers own the object; 0 for an empty one.
  long use_count() const noexcept { return count_ ? count_->owners : 0; }

  template <class U>
  bool operator==(const Shared<U>& other) const noexcept {
    return object_ == other.get();
  }
  bool operator==(std::nullptr_t) const noexcept { return object_ == nullptr; }

 private:
  template <class U>
  friend class Shared;
  template <class U, class... Args>
  friend Shared<U> MakeShared(Args&&... args);

  Shared(T* object, shared_detail::Count* count) noexcept : object_(object), count_(count) {}

  void Swap(Shared& other) noexcept {
    std::swap(object_, other.object_);
    std::swap(count_, other.count_);
  }
  void Retain() const noexcept {
    if (count_) ++count_->owners;
  }
  void Release() noexcept {
    if (count_ && --count_->owners == 0) count_->destroy(count_);
  }

  T* object_ = nullptr;
  shared_detail::Count* count_ = nullptr;
};

// A new T made from args, owned by the returned pointer; the count shares its allocation.
template <class T, class... Args>
Shared<T> MakeShared(Args&&... args) {
  auto* block = new shared_detail::WithObject<T>(std::forward<Args>(args)...);
  return Shared<T>(&block->object, block);
}

}  // namespace engine
