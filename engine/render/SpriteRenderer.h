// SpriteRenderer: draws a named sprite image on a quad in its object's xy plane, tinted by a colour
// on top of its material.
#pragma once

#include <string>
#include <utility>

#include "engine/math/Math.h"
#include "engine/render/RenderLists.h"
#include "engine/render/Renderer.h"

namespace engine {

class SpriteRenderer : public Renderer {
  PRISMHOP_COMPONENT(SpriteRenderer, Renderer);

 public:
  // Name of the image in the sprite atlas; empty draws a plain tinted quad.
  const std::string& sprite() const { return sprite_; }
  void SetSprite(std::string name) { sprite_ = std::move(name); }
  // Tint, multiplied with the material colour.
  Color color() const { return color_; }
  void SetColor(const Color& c) { color_ = c; }
  bool flipX() const { return flipX_; }
  void SetFlipX(bool on) { flipX_ = on; }
  bool flipY() const { return flipY_; }
  void SetFlipY(bool on) { flipY_ = on; }
  // Quad size in local units (before the object's scale).
  Vec2 size() const { return size_; }
  void SetSize(const Vec2& s) { size_ = s; }

  Bounds localBounds() const override { return {Vec3(0.f), Vec3(size_, 0.f)}; }

  // Drawn from its render list while live (see RenderLists).
  void OnEnable() override { RenderLists::Current().spriteRenderers.Add(*this); }
  void OnDisable() override { RenderLists::Current().spriteRenderers.Remove(*this); }

 private:
  RenderListSeat<SpriteRenderer> seat_;
  std::string sprite_;
  Color color_ = Color::White();
  bool flipX_ = false;
  bool flipY_ = false;
  Vec2 size_{1.f, 1.f};
};

}  // namespace engine
