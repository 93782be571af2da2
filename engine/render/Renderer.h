// Renderer: what every drawn object has in common — a material, a visible flag, shadow switches —
// the base of MeshRenderer and SpriteRenderer.
//
// Material semantics, as game code expects them:
//  - sharedMaterial() is the material the renderer draws with; SetSharedMaterial(m) makes it draw
//    with m (null: draws nothing). Renderers holding the same material are drawn together and
//    follow every change made to it.
//  - material() gives the renderer its own copy on the first call (a Clone of the shared material,
//    or a fresh white material when there is none) and installs it as the renderer's material;
//    later calls return that same copy. From then on the renderer no longer follows the material it
//    was cloned from, and no other renderer follows its copy. SetSharedMaterial drops the copy.
//  - The renderer keeps the copy it made, though: when material() copies again after a
//    SetSharedMaterial and nothing else holds the old copy, the values go into that same object
//    instead of a new one. PrepareOwnMaterial makes the copy at build time, so that a renderer the
//    game recolours on its own never allocates one during play.
//
// Opacity multiplies the alpha of a transparent material for this renderer alone: objects that
// fade on their own (the race's balls) keep sharing one material, and so one instanced draw.
// Opaque materials ignore it.
//
// The visible flag is the component's enabled flag under its own name: a hidden renderer is simply
// a disabled component, and it is drawn only when it is live (enabled and its object active).
#pragma once

#include "engine/core/Shared.h"
#include "engine/render/Bounds.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace engine {

class Renderer : public Component {
  PRISMHOP_COMPONENT(Renderer, Component);

 public:
  const Shared<Material>& sharedMaterial() const { return material_; }
  void SetSharedMaterial(Shared<Material> material);
  // The renderer's own copy of its material, made on first use (see the header comment).
  const Shared<Material>& material();
  // True once material() has made the copy and until a SetSharedMaterial replaces it.
  bool hasOwnMaterial() const { return ownsMaterial_; }
  // Makes the copy the next material() call installs (see the header comment); the renderer goes
  // on drawing with its shared material until then.
  void PrepareOwnMaterial();

  float opacity() const { return opacity_; }
  // Clamped to [0, 1].
  void SetOpacity(float opacity) {
    opacity_ = opacity < 0.f ? 0.f : (opacity > 1.f ? 1.f : opacity);
  }

  bool visible() const { return enabled(); }
  void SetVisible(bool visible) { SetEnabled(visible); }
  // Live, visible and with a material: the renderer draws it this frame.
  bool isDrawn() const { return material_ != nullptr && isActiveAndEnabled(); }

  bool castShadows() const { return castShadows_; }
  void SetCastShadows(bool on) { castShadows_ = on; }
  bool receiveShadows() const { return receiveShadows_; }
  void SetReceiveShadows(bool on) { receiveShadows_ = on; }
  // Draw order among transparent renderers: higher draws later (on top).
  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }

  // The drawn shape's box in the object's local space, and the world box around it.
  virtual Bounds localBounds() const = 0;
  Bounds worldBounds() const;

 private:
  Shared<Material> material_;
  Shared<Material> ownCopy_;  // the copy material() made, kept for reuse
  bool ownsMaterial_ = false;
  bool castShadows_ = false;
  bool receiveShadows_ = false;
  int sortingOrder_ = 0;
  float opacity_ = 1.f;
};

}  // namespace engine
