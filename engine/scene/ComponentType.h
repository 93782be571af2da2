// ComponentType: what kind of component an object holds, for GetComponent<T> and the scenes'
// searches, without the compiler's run-time type information. The browser build is compiled
// without it (the type names alone were 5 KB of its download). Each component class declares
// itself and its direct base first thing in its body:
//
//   class Platform : public ColorController {
//     PRISMHOP_COMPONENT(Platform, ColorController);
//
//    public:
//     ...
//
// Its type is then a static record linked to its base's, and "is a T" walks the links. A class
// that forgets the line cannot be added or searched for: the compiler says so.
#pragma once

#include <type_traits>

namespace engine {

class Component;

struct ComponentType {
  const ComponentType* base;  // null for Component itself
};

// The one way to the records; component classes befriend it, so the records stay private.
struct ComponentTypes {
  template <class T>
  static constexpr const ComponentType* Of() {
    using Plain = std::remove_const_t<T>;
    static_assert(std::is_same_v<typename Plain::ComponentSelf, Plain>,
                  "a component class declares itself with PRISMHOP_COMPONENT(Class, Base)");
    return &Plain::kComponentType;
  }

  // Whether T has an Update (or a Start) of its own or of a base between it and Component: the
  // type of &T::Update names the class that declared the one T has. The scene walks only the
  // components that have one each frame (a pooled piece that never updates costs nothing).
  template <class T>
  static constexpr bool HasOwnUpdate() {
    return !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
  }
  template <class T>
  static constexpr bool HasOwnStart() {
    return !std::is_same_v<decltype(&T::Start), void (Component::*)()>;
  }

  static bool IsA(const ComponentType* type, const ComponentType* wanted) {
    for (; type; type = type->base)
      if (type == wanted) return true;
    return false;
  }
};

}  // namespace engine

// The first line of a component class's body (see above). It adds no access specifier, so the
// members after it keep the access they had.
#define PRISMHOP_COMPONENT(Class, Base)                     \
  friend struct ::engine::ComponentTypes;                   \
  using ComponentSelf = Class;                              \
  static constexpr ::engine::ComponentType kComponentType { \
    ::engine::ComponentTypes::Of<Base>()                    \
  }
