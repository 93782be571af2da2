// RenderLists: the live render components of the World, one list per type, each in creation order
// — the order the renderer draws them in. A component joins its list in OnEnable and leaves it in
// OnDisable, so a frame reads what is live instead of walking every component of the scenes and
// testing each one's type.
//
// There is one set, for the World of the process (one exists at a time): a World's teardown
// disables every component, which leaves the lists empty for the next one.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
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
};

}  // namespace engine
