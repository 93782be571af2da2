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
