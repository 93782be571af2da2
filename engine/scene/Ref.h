// Ref<T>: a weak handle to a scene object or one of its components. It turns null once the object
// has been destroyed, so holders never touch a dead object. Object ids are never reused.
#pragma once

#include <type_traits>

#include "engine/scene/GameObject.h"

namespace engine {

// True while the object with this id exists (including while its Destroy is pending).
bool IsObjectAlive(ObjectId id);

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT: a null Ref reads naturally
  Ref(T* target) : ptr_(target), id_(target ? IdOf(*target) : 0) {}  // NOLINT

  T* get() const { return ptr_ && IsObjectAlive(id_) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& other) const { return get() == other.get(); }
  bool operator==(const T* other) const { return get() == other; }
  void Reset() { ptr_ = nullptr, id_ = 0; }

 private:
  static ObjectId IdOf(T& t) {
    if constexpr (std::is_base_of_v<GameObject, T>) {
      return t.id();
    } else {
      return t.gameObject().id();
    }
  }
  T* ptr_ = nullptr;
  ObjectId id_ = 0;
};

}  // namespace engine
