// RectTransform: where a screen element sits — anchors in its parent's rectangle (0..1 on each
// axis), a pivot in its own rectangle, an offset and a size in UI units. The root of a HUD lays out
// against the screen's safe area (or the whole screen for full-screen layers such as a fade).
//
// Layout, per element: the anchor box spans anchorMin..anchorMax of the parent rectangle; the
// element's size is the anchor box's size plus sizeDelta (so equal anchors give exactly sizeDelta,
// and anchors 0..1 with sizeDelta 0 stretch over the parent); its pivot lands at the point of the
// anchor box given by the pivot fractions, moved by anchoredPosition. UI units become pixels by the
// screen's uiScale. Coordinates have their origin at the bottom-left, y up, like screen points.
//
// The parent is the nearest ancestor object with a RectTransform. The object's Transform scale
// (and z rotation) are applied by the renderer around the pivot; its Transform position is not used
// for screen elements.
#pragma once

#include "engine/math/Math.h"
#include "engine/render/Rect.h"
#include "engine/render/ScreenMetrics.h"
#include "engine/scene/Component.h"

namespace engine {

class RectTransform : public Component {
  PRISMHOP_COMPONENT(RectTransform, Component);

 public:
  Vec2 anchorMin() const { return anchorMin_; }
  void SetAnchorMin(const Vec2& a) { anchorMin_ = a; }
  Vec2 anchorMax() const { return anchorMax_; }
  void SetAnchorMax(const Vec2& a) { anchorMax_ = a; }
  void SetAnchors(const Vec2& lo, const Vec2& hi) { anchorMin_ = lo, anchorMax_ = hi; }
  Vec2 pivot() const { return pivot_; }
  void SetPivot(const Vec2& p) { pivot_ = p; }
  Vec2 anchoredPosition() const { return anchoredPosition_; }
  void SetAnchoredPosition(const Vec2& p) { anchoredPosition_ = p; }
  Vec2 sizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(const Vec2& s) { sizeDelta_ = s; }

  // Roots only: lay out against the whole screen instead of the safe area.
  bool ignoreSafeArea() const { return ignoreSafeArea_; }
  void SetIgnoreSafeArea(bool on) { ignoreSafeArea_ = on; }

  // The nearest ancestor's RectTransform, or null for a root of the layout.
  RectTransform* parentRect() const;

  // The element's rectangle in UI units, bottom-left origin of the screen.
  Rect LayoutRect(const ScreenMetrics& screen) const;
  // The same in pixels.
  Rect ScreenRect(const ScreenMetrics& screen) const {
    return LayoutRect(screen).Scaled(screen.uiScale);
  }
  // The element's size in UI units.
  Vec2 Size(const ScreenMetrics& screen) const { return LayoutRect(screen).size(); }

  // Where the pivot is on the screen, in pixels; setting it moves anchoredPosition so that the
  // pivot lands there (moving one element onto another whatever their parents).
  Vec2 PivotScreenPosition(const ScreenMetrics& screen) const;
  void SetPivotScreenPosition(const Vec2& pixels, const ScreenMetrics& screen);

 private:
  // The parent's rectangle in UI units.
  Rect ParentLayoutRect(const ScreenMetrics& screen) const;
  // The point anchoredPosition is measured from, in UI units.
  Vec2 AnchorReference(const Rect& parent) const;

  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 anchoredPosition_{0.f, 0.f};
  Vec2 sizeDelta_{100.f, 100.f};
  bool ignoreSafeArea_ = false;
};

}  // namespace engine
