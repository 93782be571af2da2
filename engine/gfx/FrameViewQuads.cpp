// The quads of a FrameView: world effects and labels in the scene, then the HUD laid out in the
// viewport's pixels.
#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/gfx/FontAtlas.h"
#include "engine/gfx/FrameViewBuilder.h"
#include "engine/gfx/KeepOnScreen.h"
#include "engine/gfx/QuadLayout.h"
#include "engine/render/CanvasGroup.h"
#include "engine/render/Glow.h"
#include "engine/render/HudLayout.h"
#include "engine/render/Image.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RectTransform.h"
#include "engine/render/RenderLists.h"
#include "engine/render/Shadow.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextLabel.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine::gfx {
namespace {

// The element's rect with its transform's scale and z rotation applied about the pivot.
Basis ElementBasis(const Transform& t, const Rect& rect, const Vec2& pivotFraction) {
  // Returns a basis that takes rect coordinates to viewport pixels, so callers can lay out in the
  // unrotated rect and still get the transformed element.
  const Vec3 s = t.lossyScale();
  const float angle = glm::radians(t.eulerAngles().z);
  const Vec2 pivot = rect.min() + rect.size() * pivotFraction;
  const Vec2 right = Vec2(std::cos(angle), std::sin(angle)) * s.x;
  const Vec2 up = Vec2(-std::sin(angle), std::cos(angle)) * s.y;
  // Subtracting the pivot along both axes keeps the pivot where it was. With scale 2, no rotation
  // and pivot (100, 50) the origin is (-100, -50), so x = 110 lands at -100 + 2 * 110 = 120, twice
  // as far from the pivot as before.
  return {Vec3(pivot - right * pivot.x - up * pivot.y, 0.f), Vec3(right, 0.f), Vec3(up, 0.f)};
}

// The shadow's colour under a graphic of colour graphic.
Color ShadowColor(const Shadow& shadow, const Color& graphic) {
  const Color e = shadow.effectColor();
  return {e.r, e.g, e.b, e.a * (shadow.useGraphicAlpha() ? std::clamp(graphic.a, 0.f, 1.f) : 1.f)};
}

// Null both when the object has no shadow and when its shadow is off, so the caller needs one
// test.
const Shadow* LiveShadow(const GameObject& object) {
  const Shadow* shadow = object.GetComponent<Shadow>();
  return shadow && shadow->isActiveAndEnabled() ? shadow : nullptr;
}

}  // namespace

void FrameViewBuilder::CollectWorldEffects(const RenderLists& lists) {
  std::vector<QuadInstance>& quads = view_.quads;
  // Sprites in their objects' xy planes.
  for (const SpriteRenderer* s : lists.spriteRenderers)
    if (s->isDrawn()) quads.push_back(SpriteQuad(*s));
  // Particles: camera-facing soft discs.
  for (const ParticleEmitter* e : lists.particleEmitters) {
    if (!e->isActiveAndEnabled()) continue;
    for (const ParticleEmitter::Particle& p : e->particles())
      if (p.size > 0.f && p.color.a > 0.f)
        quads.push_back(ParticleQuad(e->WorldPosition(p), p.size, p.color, view_.camera));
  }
  // Glow halos around their objects' meshes, added to what is behind.
  for (const Glow* g : lists.glows)
    if (g->isActiveAndEnabled()) AppendGlow(quads, *g, view_.camera);
  // The range starts at 0, which holds only because Build clears the quads and collects the
  // effects before the labels and the HUD.
  view_.worldEffects = {0, quads.size()};
}

void FrameViewBuilder::CollectWorldLabels(const RenderLists& lists) {
  const CameraView& cam = view_.camera;
  const std::size_t first = view_.quads.size();
  // World labels face the camera (parallel to the screen), at their object's position.
  for (const TextLabel* label : lists.textLabels) {
    if (label->screenSpace() || !label->isActiveAndEnabled()) continue;
    const Transform& t = label->transform();
    const Vec3 p = t.position();
    // Depth is measured along the view direction, not as the straight distance to the eye, because
    // KeepGlyphsOnScreen needs it to convert pixels to world units.
    const float depth = glm::dot(p - cam.eye, cam.forward);
    if (depth <= 0.f) continue;  // behind the eye
    const float scale = label->fontSize() * t.lossyScale().x / DefaultFont().em;
    // Marks where this label's glyphs begin, so that keeping it on screen moves no other label's
    // quads.
    const std::size_t glyphs = view_.quads.size();
    AppendText(view_.quads, *label, Basis{p, cam.right, cam.up}, scale, Rect(0.f, 0.f, 0.f, 0.f),
               label->color());
    if (label->keepOnScreen()) KeepGlyphsOnScreen(glyphs, depth);
  }
  view_.worldLabels = {first, view_.quads.size() - first};
}

void FrameViewBuilder::KeepGlyphsOnScreen(std::size_t first, float depth) {
  std::vector<QuadInstance>& quads = view_.quads;
  const Vec2 viewport = view_.size;
  // A label that added no glyphs leaves first at the end of the list. Writing the depth test as a
  // negated comparison also turns away NaN.
  if (first >= quads.size() || !(depth > 0.f) || viewport.x <= 0.f) return;
  // The glyphs' box on screen, in pixels.
  Vec2 lo{1e30f}, hi{-1e30f};
  for (std::size_t i = first; i < quads.size(); ++i) {
    const QuadInstance& q = quads[i];
    for (const Vec2 c :
         {Vec2(-0.5f, -0.5f), Vec2(0.5f, -0.5f), Vec2(-0.5f, 0.5f), Vec2(0.5f, 0.5f)}) {
      const Vec4 clip =
          view_.camera.viewProjection * Vec4(q.center + q.axisX * c.x + q.axisY * c.y, 1.f);
      // A corner at or behind the eye has no usable screen position, so the whole label stays
      // where it is.
      if (!(clip.w > 0.f)) return;
      // Maps -1..1 to pixels from the bottom left: 0.5 across a viewport 1080 wide gives (0.25 +
      // 0.5) * 1080 = 810.
      const Vec2 px = (Vec2(clip.x, clip.y) / clip.w * 0.5f + 0.5f) * viewport;
      lo = glm::min(lo, px), hi = glm::max(hi, px);
    }
  }
  const Vec2 shift = ShiftIntoView(lo, hi, viewport, kScreenMargin * viewport.x);
  if (shift == Vec2(0.f)) return;
  // Pixels to world units at the label's depth (the glyphs face the camera).
  const float pixelsPerUnit = 0.5f * viewport.y * view_.camera.projection[1][1] / depth;
  // With a viewport 1920 high, projection[1][1] of 2 and depth 10, a unit covers 192 pixels, so a
  // shift of 96 pixels moves the glyphs 0.5 units. Moving along right and up leaves the depth
  // unchanged, so one factor serves the whole label.
  const Vec3 move = (view_.camera.right * shift.x + view_.camera.up * shift.y) / pixelsPerUnit;
  for (std::size_t i = first; i < quads.size(); ++i) quads[i].center += move;
}

void FrameViewBuilder::CollectScreenQuads(World& world, const RenderLists& lists) {
  const ScreenMetrics metrics = ViewportMetrics(world.screen(), uiReference_, view_.size);
  const std::size_t first = view_.quads.size();
  GatherUiElements(lists);
  for (const UiElement& e : uiElements_) AppendUiElement(e, metrics);
  view_.screenQuads = {first, view_.quads.size() - first};
  // One unit is one viewport pixel with y upwards, and the HUD's quads at z = 0 lie inside the
  // -1..1 depth range.
  view_.screenProjection = glm::ortho(0.f, view_.size.x, 0.f, view_.size.y, -1.f, 1.f);
}

void FrameViewBuilder::GatherUiElements(const RenderLists& lists) {
  // Images and screen labels draw in one creation order, interleaved: merge the two lists.
  uiElements_.clear();
  auto image = lists.images.begin();
  auto label = lists.textLabels.begin();
  while (image != lists.images.end() || label != lists.textLabels.end()) {
    // Relies on each list already being in creation order: images 1 and 4 with labels 2 and 3 come
    // out as 1, 2, 3, 4. The end checks come first so that neither iterator is dereferenced past
    // its list.
    const bool imageFirst =
        label == lists.textLabels.end() ||
        (image != lists.images.end() && (*image)->creationIndex() < (*label)->creationIndex());
    if (imageFirst) {
      if ((*image)->isActiveAndEnabled()) uiElements_.push_back({*image, nullptr});
      ++image;
    } else {
      // World labels share this list and are passed over here, since CollectWorldLabels draws
      // them.
      if ((*label)->screenSpace() && (*label)->isActiveAndEnabled())
        uiElements_.push_back({nullptr, *label});
      ++label;
    }
  }
}

void FrameViewBuilder::AppendUiElement(const UiElement& element, const ScreenMetrics& metrics) {
  const Component& c =
      element.image ? static_cast<const Component&>(*element.image) : *element.label;
  const GameObject& object = c.gameObject();
  const RectTransform* rt = object.GetComponent<RectTransform>();
  if (!rt) return;
  const float groupAlpha = CanvasGroup::EffectiveAlpha(object);
  if (groupAlpha <= 0.f) return;
  const Rect rect = rt->ScreenRect(metrics);
  const Basis basis = ElementBasis(object.transform(), rect, rt->pivot());
  // The shadow is appended before the graphic because quads draw in list order, which puts it
  // underneath.
  if (const Shadow* shadow = LiveShadow(object)) {
    Basis shifted = basis;
    // The distance is in UI units, so uiScale turns it into pixels; applying it along the basis
    // axes makes the offset turn and scale with the element.
    const Vec2 d = shadow->effectDistance() * metrics.uiScale;
    shifted.origin += basis.right * d.x + basis.up * d.y;
    AppendUiGraphic(element, shifted, rect, metrics, groupAlpha, shadow);
  }
  AppendUiGraphic(element, basis, rect, metrics, groupAlpha, nullptr);
}

void FrameViewBuilder::AppendUiGraphic(const UiElement& element, const Basis& basis,
                                       const Rect& rect, const ScreenMetrics& metrics,
                                       float groupAlpha, const Shadow* shadow) {
  if (const Image* image = element.image) {
    Color col = shadow ? ShadowColor(*shadow, image->color()) : image->color();
    col.a = std::clamp(col.a, 0.f, 1.f) * groupAlpha;
    Color edge = shadow ? col : image->outlineColor();  // the shadow falls from the outlined shape
    // A shadow's edge copies col, whose alpha already includes the group's. With shadow alpha 0.5
    // and group alpha 0.5 both are 0.25; multiplying again would fade the edge to 0.125.
    edge.a = std::clamp(edge.a, 0.f, 1.f) * (shadow ? 1.f : groupAlpha);
    AppendImage(view_.quads, *image, basis, rect, col, edge,
                image->outlineWidth() * metrics.uiScale);
    return;
  }
  const TextLabel& label = *element.label;
  Color col = shadow ? ShadowColor(*shadow, label.color()) : label.color();
  col.a = std::clamp(col.a, 0.f, 1.f) * groupAlpha;
  AppendText(view_.quads, label, basis, label.fontSize() * metrics.uiScale / DefaultFont().em, rect,
             col);
}

}  // namespace engine::gfx
