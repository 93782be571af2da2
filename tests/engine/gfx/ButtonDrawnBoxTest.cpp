// A button takes its touches in the very box the renderer draws it in, whatever the screen's
// shape, its notch and the element's own scale.
#include <gtest/gtest.h>

#include <span>

#include "engine/core/World.h"
#include "engine/gfx/FrameViewBuilder.h"
#include "engine/input/Button.h"
#include "engine/render/Image.h"
#include "engine/render/RectTransform.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "support/WorldFixture.h"

namespace engine::gfx {
namespace {

TEST(ButtonDrawnBoxTest, TheTouchBoxIsTheDrawnBox) {
  struct Case {
    const char* name;
    int width, height;
    SafeArea safe;
    Vec3 scale;
    Vec2 pivot;
  };
  const Case cases[] = {
      {"tall phone", 780, 1688, {}, {1.f, 1.f, 1.f}, {0.f, 0.5f}},
      {"notched, popped up", 1170, 2532, {0.f, 0.f, 141.f, 102.f}, {1.3f, 1.3f, 1.f}, {0.f, 0.5f}},
      {"short phone, squeezed", 720, 1280, {10.f, 20.f, 60.f, 0.f}, {0.8f, 1.2f, 1.f}, {1.f, 1.f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World world;
    world.screen().SetSize(c.width, c.height);
    world.screen().SetSafeArea(c.safe);
    world.screen().SetDpi(20.f);  // a fingertip is smaller than the icon: nothing is grown
    GameObject& hud = GameObject::Create("HUD");
    auto* root = hud.AddComponent<RectTransform>();
    // Anchors on opposite corners with no size delta stretch the root over its whole parent area,
    // so the icon's corner anchor lands on that area's corner.
    root->SetAnchors({0.f, 0.f}, {1.f, 1.f});
    root->SetSizeDelta({0.f, 0.f});
    GameObject& icon = GameObject::Create("Icon", &hud.transform());
    auto* rect = icon.AddComponent<RectTransform>();
    // Both anchors sit on the top-left corner, so the size delta is the icon's own size and the
    // negative y moves it down.
    rect->SetAnchors({0.f, 1.f}, {0.f, 1.f});
    rect->SetPivot(c.pivot);
    rect->SetAnchoredPosition({40.f, -240.f});
    rect->SetSizeDelta({100.f, 100.f});
    // Scale works about the pivot, so an off-centre pivot also shifts the box: 100 wide at 1.3
    // with pivot x 0 gains all 30 on the right, while pivot y 0.5 gains 15 above and 15 below.
    icon.transform().SetLocalScale(c.scale);
    icon.AddComponent<Image>();
    auto* button = icon.AddComponent<Button>();
    world.Frame(1.0 / 60.0);

    FrameViewBuilder frames;
    const FrameView& view = frames.Build(world, c.width, c.height);
    const std::span<const QuadInstance> quads = view.QuadsOf(view.screenQuads);
    // The image is the one thing drawn here; stopping on any other count keeps quads[0] from
    // reading an empty span.
    ASSERT_EQ(quads.size(), 1u);
    const Rect drawn = quads[0].Extent();
    Rect touch;
    ASSERT_TRUE(button->TouchRect(touch));
    EXPECT_NEAR(touch.x, drawn.x, 1e-2f);
    EXPECT_NEAR(touch.y, drawn.y, 1e-2f);
    EXPECT_NEAR(touch.width, drawn.width, 1e-2f);
    EXPECT_NEAR(touch.height, drawn.height, 1e-2f);
    // Two empty boxes would also agree, so the drawn one must have some height.
    EXPECT_GT(drawn.yMax(), drawn.yMin());
  }
}

}  // namespace
}  // namespace engine::gfx
