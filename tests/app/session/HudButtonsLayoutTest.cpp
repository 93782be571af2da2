// The HUD's settings buttons on the phone shapes the game is played on, the start screen and play
// alike: drawn inside the safe area (clear of the notch and the home bar) and over nothing else the
// HUD draws — the level bar and its numbers, the diamonds, the title, the score, the tutorial's
// hand — with their touch boxes apart from each other.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "app/session/GameSession.h"
#include "engine/gfx/FrameViewBuilder.h"
#include "engine/input/Button.h"
#include "engine/input/GestureSource.h"
#include "engine/render/HudLayout.h"
#include "engine/render/Image.h"
#include "engine/render/RectTransform.h"
#include "engine/scene/GameObject.h"
#include "game/run/GameManager.h"
#include "game/ui/MenuManager.h"

namespace {

using engine::Rect;
using engine::Vec2;

struct Shape {
  const char* name;
  int width, height;  // device pixels
  float dpi;
  engine::SafeArea safe;
};

// Phones in the browser (their CSS size at the page's density cap of 2, or 3 with the notch), and
// the desktop window's column.
const Shape kShapes[] = {
    {"390x844", 780, 1688, 320.f, {}},
    {"360x640", 720, 1280, 320.f, {}},
    {"430x932", 860, 1864, 320.f, {}},
    {"390x844 notched", 1170, 2532, 480.f, {0.f, 0.f, 141.f, 102.f}},
    {"desktop column", 450, 800, 96.f, {}},
};

bool Overlap(const Rect& a, const Rect& b) {
  return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

std::string Describe(const Rect& r) {
  return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) +
         " x " + std::to_string(r.height) + ")";
}

class HudButtonsLayout : public ::testing::TestWithParam<Shape> {
 protected:
  void SetUp() override {
    const Shape& s = GetParam();
    engine::Screen& screen = session.world().screen();
    screen.SetSize(s.width, s.height);
    screen.SetDpi(s.dpi);
    screen.SetSafeArea(s.safe);
    std::string error;
    ASSERT_TRUE(session.Start(error)) << error;
    Steps(40);  // faded in
    for (engine::Button* b :
         game::MenuManager::instance->gameObject().GetComponentsInChildren<engine::Button>())
      buttons.push_back(b);
    ASSERT_EQ(buttons.size(), 2u);  // the speaker and the colour-cue switch
  }

  void Steps(int frames) {
    for (int i = 0; i < frames; ++i) session.Step(1.0 / 60.0);
  }

  // The buttons as drawn, their outline band included, and their touch boxes; then everything
  // else the HUD draws, built with the buttons out of the picture.
  void Check(const char* moment) {
    SCOPED_TRACE(moment);
    const Shape& s = GetParam();
    engine::World& world = session.world();
    const engine::ScreenMetrics metrics = engine::ScreenMetrics::FromScreen(
        world.screen(), game::MenuManager::instance->referenceResolution);
    std::vector<Rect> drawn, touch;
    for (engine::Button* b : buttons) {
      if (!b->gameObject().activeInHierarchy()) continue;
      const auto* image = b->gameObject().GetComponent<engine::Image>();
      Rect r = engine::ElementScreenRect(*b->gameObject().GetComponent<engine::RectTransform>(),
                                         metrics);
      const float band = image->outlineWidth() * metrics.uiScale;
      drawn.emplace_back(r.x - band, r.y - band, r.width + 2.f * band, r.height + 2.f * band);
      Rect box;
      ASSERT_TRUE(b->TouchRect(box)) << b->gameObject().name();
      touch.push_back(box);
      const Rect safe = metrics.safeArea();
      EXPECT_TRUE(safe.Contains(drawn.back().min()) && safe.Contains(drawn.back().max()))
          << b->gameObject().name() << " at " << Describe(drawn.back()) << " leaves the safe area "
          << Describe(safe);
      EXPECT_GE(r.width / s.dpi * 25.4f, 5.f) << b->gameObject().name() << " is drawn too small";
    }
    for (std::size_t i = 1; i < touch.size(); ++i)
      EXPECT_FALSE(Overlap(touch[0], touch[i])) << "the buttons' touch boxes overlap";

    for (engine::Button* b : buttons) b->gameObject().SetActive(false);
    engine::gfx::FrameViewBuilder frames;
    const engine::gfx::FrameView& view = frames.Build(world, s.width, s.height);
    for (const engine::gfx::QuadInstance& q : view.QuadsOf(view.screenQuads))
      for (const Rect& d : drawn)
        EXPECT_FALSE(Overlap(d, q.Extent()))
            << "a button at " << Describe(d) << " covers something at " << Describe(q.Extent());
    for (engine::Button* b : buttons) b->gameObject().SetActive(b != buttons.back() || !inPlay);
  }

  prismhop::GameSession session{prismhop::SessionOptions{}};
  std::vector<engine::Button*> buttons;
  bool inPlay = false;
};

TEST_P(HudButtonsLayout, OnTheStartScreenAndInPlayTheButtonsCoverNothing) {
  Check("start screen");
  // A swipe in the middle starts the run: the score moves up into the title's place.
  engine::GestureSource& fingers = session.world().gestures();
  const Vec2 middle{0.5f * static_cast<float>(GetParam().width),
                    0.4f * static_cast<float>(GetParam().height)};
  fingers.Feed(engine::TouchPhase::Began, 0, middle);
  Steps(1);
  fingers.Feed(engine::TouchPhase::Moved, 0, middle + Vec2(30.f, 0.f));
  Steps(1);
  fingers.Feed(engine::TouchPhase::Ended, 0, middle + Vec2(30.f, 0.f));
  Steps(30);
  ASSERT_TRUE(game::GameManager::instance && game::GameManager::instance->gameIsStarted);
  inPlay = true;
  Check("in play");
}

INSTANTIATE_TEST_SUITE_P(Phones, HudButtonsLayout, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& p) {
                           std::string name = p.param.name;
                           for (char& c : name)
                             if (c == ' ') c = '_';
                           return name;
                         });

}  // namespace
