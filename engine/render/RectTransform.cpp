/*
 * Resolves an element's rectangle by recursing up through its ancestors to a root, which takes the
 * screen area converted to UI units. Nothing is cached, so each query sees the current anchors and
 * screen, at the cost of walking the chain again.
 */
#include "engine/render/RectTransform.h"

#include "engine/scene/GameObject.h"

namespace engine {

RectTransform* RectTransform::parentRect() const {
  // Ancestors without a RectTransform are skipped, so plain grouping objects don't affect layout.
  for (Transform* t = transform().parent(); t; t = t->parent())
    if (auto* r = t->gameObject().GetComponent<RectTransform>()) return r;
  return nullptr;
}

Rect RectTransform::ParentLayoutRect(const ScreenMetrics& screen) const {
  if (const RectTransform* parent = parentRect()) return parent->LayoutRect(screen);
  const Rect area = ignoreSafeArea_ ? screen.fullScreen() : screen.safeArea();
  return area.Scaled(1.f / screen.uiScale);
}

Vec2 RectTransform::AnchorReference(const Rect& parent) const {
  const Vec2 lo = parent.min() + anchorMin_ * parent.size();
  const Vec2 hi = parent.min() + anchorMax_ * parent.size();
  return lo + (hi - lo) * pivot_;
}

Rect RectTransform::LayoutRect(const ScreenMetrics& screen) const {
  const Rect parent = ParentLayoutRect(screen);
  const Vec2 size = (anchorMax_ - anchorMin_) * parent.size() + sizeDelta_;
  const Vec2 pivotAt = AnchorReference(parent) + anchoredPosition_;
  // With the default values in a 400 by 800 parent, the pivot lands at (200, 400) and the corner
  // at (150, 350).
  const Vec2 corner = pivotAt - pivot_ * size;
  return {corner.x, corner.y, size.x, size.y};
}

Vec2 RectTransform::PivotScreenPosition(const ScreenMetrics& screen) const {
  return (AnchorReference(ParentLayoutRect(screen)) + anchoredPosition_) * screen.uiScale;
}

void RectTransform::SetPivotScreenPosition(const Vec2& pixels, const ScreenMetrics& screen) {
  // Solves PivotScreenPosition for the offset, so the anchors, pivot and parent must be set
  // beforehand; changing them later moves the element.
  anchoredPosition_ = pixels / screen.uiScale - AnchorReference(ParentLayoutRect(screen));
}

}  // namespace engine
