/*
 * Lays out UI rectangles against hand-built screen metrics and compares the results with pixel
 * values worked out by hand, then checks how nested group alphas combine and how alpha and fill
 * amounts are clamped. Each layout test sets anchors, pivot, anchored position and size delta
 * first, then passes the metrics to ScreenRect, which resolves the element through its parents. No
 * frame is stepped: results are read straight after the setters. Pixel y grows upwards, so a top
 * edge is y plus height.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Screen.h"
#include "engine/render/CanvasGroup.h"
#include "engine/render/Image.h"
#include "engine/render/RectTransform.h"
#include "engine/scene/GameObject.h"
#include "support/WorldFixture.h"

namespace {

using namespace engine;

class UiTest : public engine::testing::WorldFixture {
 protected:
  // Without a parent the rect is a root element and lays out against the screen; with one it lays
  // out inside the nearest rect above it.
  RectTransform& MakeRect(Transform* parent = nullptr) {
    return *GameObject::Create("ui", parent).AddComponent<RectTransform>();
  }
  // A notched phone: 1170 x 2532 pixels, 141 px of notch at the top, 102 px of home bar at the
  // bottom, laid out for 1080 x 1920 reference units.
  ScreenMetrics Phone() const {
    Screen screen;
    screen.SetSize(1170, 2532);
    // The third value is the top inset and the fourth the bottom one, which leaves y 102 to 2391
    // for root elements.
    screen.SetSafeArea({0.f, 0.f, 141.f, 102.f});
    // The scale comes from the width here: 1170 / 1080 is about 1.083, while the height ratio 2532
    // / 1920 would give about 1.319.
    return ScreenMetrics::FromScreen(screen, {1080.f, 1920.f});
  }
};

// Allows a hundredth of a pixel for float rounding; what names the failing case, since many cases
// share these four checks.
void ExpectRect(const Rect& actual, const Rect& expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-2f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-2f) << what;
  EXPECT_NEAR(actual.width, expected.width, 1e-2f) << what;
  EXPECT_NEAR(actual.height, expected.height, 1e-2f) << what;
}

TEST_F(UiTest, RootElementsLayOutInsideTheSafeArea) {
  const ScreenMetrics phone = Phone();
  const float k = phone.uiScale;  // 1170 / 1080
  ASSERT_NEAR(k, 1170.f / 1080.f, 1e-6f);
  const float safeTop = 2532.f - 141.f;  // pixels
  struct Case {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, position, size;
    Rect pixels;
  };
  // Positions and sizes are in reference units and scaled by k, but the insets are already pixels
  // and are not. For the score, the top edge is 2391 - 43.33 and the height 130, so y is about
  // 2217.67. For the bar, the anchors span the full width and the negative size delta shrinks it:
  // 1170 - 120k = 1040 pixels, starting at x = 65.
  const std::vector<Case> cases = {
      {"score: top centre, 40 units below the notch",
       {0.5f, 1.f},
       {0.5f, 1.f},
       {0.5f, 1.f},
       {0.f, -40.f},
       {400.f, 120.f},
       {585.f - 200.f * k, safeTop - 40.f * k - 120.f * k, 400.f * k, 120.f * k}},
      {"bar: stretched across with 60-unit margins, above the home bar",
       {0.f, 0.f},
       {1.f, 0.f},
       {0.5f, 0.f},
       {0.f, 30.f},
       {-120.f, 24.f},
       {60.f * k, 102.f + 30.f * k, 1170.f - 120.f * k, 24.f * k}},
      {"badge: bottom-left corner",
       {0.f, 0.f},
       {0.f, 0.f},
       {0.f, 0.f},
       {10.f, 10.f},
       {50.f, 50.f},
       {10.f * k, 102.f + 10.f * k, 50.f * k, 50.f * k}},
  };
  for (const Case& c : cases) {
    RectTransform& r = MakeRect();
    r.SetAnchors(c.anchorMin, c.anchorMax);
    r.SetPivot(c.pivot);
    r.SetAnchoredPosition(c.position);
    r.SetSizeDelta(c.size);
    ExpectRect(r.ScreenRect(phone), c.pixels, c.what);
  }

  // A full-screen fade layer covers the notch and the home bar as well.
  RectTransform& fade = MakeRect();
  fade.SetAnchors({0.f, 0.f}, {1.f, 1.f});
  fade.SetSizeDelta({0.f, 0.f});
  // Without this flag the same anchors would give only the safe area, y 102 with a height of 2289.
  fade.SetIgnoreSafeArea(true);
  ExpectRect(fade.ScreenRect(phone), {0.f, 0.f, 1170.f, 2532.f}, "fade");
}

TEST_F(UiTest, ChildrenLayOutInTheirParentsRectAndCanBeMovedOntoAnotherElement) {
  ScreenMetrics screen;  // 1080 x 1920, scale 1, no insets
  RectTransform& bar = MakeRect();
  bar.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  bar.SetSizeDelta({600.f, 40.f});  // x 240..840, y 940..980
  // The level marker rides the bar: anchored at its left end, moved by anchored x.
  RectTransform& marker = MakeRect(&bar.transform());
  marker.SetAnchors({0.f, 0.5f}, {0.f, 0.5f});
  marker.SetSizeDelta({30.f, 30.f});
  // The anchor is the bar's left end at half height, (240, 960), so the pivot lands at (390, 960).
  // The default pivot is the centre, hence the 15 taken off both ways.
  marker.SetAnchoredPosition({150.f, 0.f});
  ExpectRect(marker.ScreenRect(screen), {240.f + 150.f - 15.f, 960.f - 15.f, 30.f, 30.f}, "marker");
  EXPECT_NEAR(bar.Size(screen).x, 600.f, 1e-4f);
  // A plain object between the two does not break the chain.
  GameObject& holder = GameObject::Create("holder", &bar.transform());
  RectTransform& inner = MakeRect(&holder.transform());
  inner.SetAnchors({0.f, 0.f}, {1.f, 1.f});
  // With stretched anchors the delta of -20 is split evenly around the centre pivot, 10 off each
  // side. The numbers are measured from the bar, as holder has no rect of its own.
  inner.SetSizeDelta({-20.f, -20.f});
  ExpectRect(inner.ScreenRect(screen), {250.f, 950.f, 580.f, 20.f}, "inset child");

  // The score moves to where the title sits, though they hang under different parents.
  RectTransform& title = MakeRect();
  title.SetAnchors({0.5f, 1.f}, {0.5f, 1.f});
  title.SetAnchoredPosition({0.f, -300.f});
  // The title's pivot is at (540, 1920 - 300). The marker keeps its anchor on the bar at (240,
  // 960), so its anchored position has to become (300, 660) to land there.
  marker.SetPivotScreenPosition(title.PivotScreenPosition(screen), screen);
  const Vec2 landed = marker.ScreenRect(screen).center();
  EXPECT_NEAR(landed.x, 540.f, 1e-3f);
  EXPECT_NEAR(landed.y, 1620.f, 1e-3f);
}

TEST_F(UiTest, CanvasGroupAlphaMultipliesDownTheHierarchy) {
  GameObject& overlay = GameObject::Create("overlay");
  CanvasGroup* outer = overlay.AddComponent<CanvasGroup>();
  GameObject& panel = GameObject::Create("panel", &overlay.transform());
  CanvasGroup* inner = panel.AddComponent<CanvasGroup>();
  GameObject& label = GameObject::Create("label", &panel.transform());

  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(label), 1.f);
  outer->SetAlpha(0.5f);
  inner->SetAlpha(0.4f);
  // The label has no group itself; its alpha is the product of the groups above it, 0.5 * 0.4.
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(label), 0.2f);
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(overlay), 0.5f);
  inner->SetEnabled(false);
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(label), 0.5f) << "a disabled group does not count";
  inner->SetEnabled(true);
  // Cuts the product off above this group, so outer's 0.5 drops out but inner's own 0.4 still
  // counts. Inner has to be enabled again first, or it would not take part.
  inner->SetIgnoreParentGroups(true);
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(label), 0.4f);
  outer->SetAlpha(1.7f);  // tweens can overshoot; the group stays in range
  EXPECT_FLOAT_EQ(outer->alpha(), 1.f);

  Image* fill = label.AddComponent<Image>();
  fill->SetFillAmount(-0.3f);
  EXPECT_FLOAT_EQ(fill->fillAmount(), 0.f);
  fill->SetFillAmount(1.2f);
  EXPECT_FLOAT_EQ(fill->fillAmount(), 1.f);
}

}  // namespace
