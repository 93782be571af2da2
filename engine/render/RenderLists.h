// RenderLists: the live render components of the World, one list per type, each in creation order
// — the order the renderer draws them in. A component joins its list in OnEnable and leaves it in
// OnDisable, so a frame reads what is live instead of walking every component of the scenes and
// testing each one's type.
//
// There is one set, for the World of the process (one exists at a time): a World's teardown
// disables every component, which leaves the lists empty for the next one.
//
// Every render component holds a seat in its list from construction to destruction (a
// RenderListSeat member): the list keeps room for all the components of its type that exist, so
// joining it when one goes live — a pooled piece taken out in the middle of a run — never
// allocates.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace engine {

class BackgroundGradient;
class Camera;
class Fog;
class Glow;
class Image;
class Light;
class MeshRenderer;
class ParticleEmitter;
class RibbonTrail;
class SpriteRenderer;
class TextLabel;

// The live components of one type, by creation index. Adding and removing keep that order whatever
// order the components become live in (an object re-enabled later still draws in its place).
template <class T>
class RenderList {
 public:
  void Add(T& c) { items_.insert(UpperBound(c.creationIndex()), &c); }
  void Remove(const T& c) {
    const auto at = LowerBound(c.creationIndex());
    if (at != items_.end() && *at == &c) items_.erase(at);
  }

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  T* operator[](std::size_t i) const { return items_[i]; }
  // The earliest created, or null.
  T* first() const { return items_.empty() ? nullptr : items_.front(); }

  // A component of this type was made, or is gone (see RenderListSeat).
  void TakeSeat() {
    if (++seats_ > items_.capacity()) items_.reserve(std::max(seats_, 2 * items_.capacity()));
  }
  void LeaveSeat() { --seats_; }

 private:
  using Iterator = typename std::vector<T*>::iterator;
  Iterator LowerBound(std::uint64_t index) {
    return std::lower_bound(items_.begin(), items_.end(), index,
                            [](const T* t, std::uint64_t i) { return t->creationIndex() < i; });
  }
  Iterator UpperBound(std::uint64_t index) {
    return std::upper_bound(items_.begin(), items_.end(), index,
                            [](std::uint64_t i, const T* t) { return i < t->creationIndex(); });
  }

  std::vector<T*> items_;
  std::size_t seats_ = 0;
};

struct RenderLists {
  RenderList<MeshRenderer> meshRenderers;
  RenderList<SpriteRenderer> spriteRenderers;
  RenderList<TextLabel> textLabels;  // world and screen labels alike
  RenderList<Image> images;
  RenderList<RibbonTrail> ribbonTrails;
  RenderList<ParticleEmitter> particleEmitters;
  RenderList<Glow> glows;
  RenderList<Camera> cameras;
  RenderList<Light> lights;
  RenderList<Fog> fogs;
  RenderList<BackgroundGradient> backgroundGradients;

  // The lists of the current World.
  static RenderLists& Current();

  // The list of components of type T.
  template <class T>
  RenderList<T>& Of() {
    if constexpr (std::is_same_v<T, MeshRenderer>) {
      return meshRenderers;
    } else if constexpr (std::is_same_v<T, SpriteRenderer>) {
      return spriteRenderers;
    } else if constexpr (std::is_same_v<T, TextLabel>) {
      return textLabels;
    } else if constexpr (std::is_same_v<T, Image>) {
      return images;
    } else if constexpr (std::is_same_v<T, RibbonTrail>) {
      return ribbonTrails;
    } else if constexpr (std::is_same_v<T, ParticleEmitter>) {
      return particleEmitters;
    } else if constexpr (std::is_same_v<T, Glow>) {
      return glows;
    } else if constexpr (std::is_same_v<T, Camera>) {
      return cameras;
    } else if constexpr (std::is_same_v<T, Light>) {
      return lights;
    } else if constexpr (std::is_same_v<T, Fog>) {
      return fogs;
    } else {
      static_assert(std::is_same_v<T, BackgroundGradient>, "not a render component");
      return backgroundGradients;
    }
  }
};

// A render component's seat in its list, held as a member for the component's whole life.
template <class T>
class RenderListSeat {
 public:
  RenderListSeat() { RenderLists::Current().Of<T>().TakeSeat(); }
  ~RenderListSeat() { RenderLists::Current().Of<T>().LeaveSeat(); }
  RenderListSeat(const RenderListSeat&) = delete;
  RenderListSeat& operator=(const RenderListSeat&) = delete;
};

}  // namespace engine
