// The colour cues in a real run: every platform, gate and the ball show the shape of the colour
// they have now — pieces coloured as they are laid, the ball recoloured by gates — gaps show none,
// and switching the setting hides or shows every cue at once.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "app/session/GameSession.h"
#include "engine/render/RenderLists.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Transform.h"
#include "game/actors/Player.h"
#include "game/run/GameManager.h"
#include "game/scoring/ColorCues.h"
#include "game/track/Platform.h"
#include "game/track/PoolManager.h"
#include "game/track/Switcher.h"

namespace game {
namespace {

// The pieces the player is about to reach: from a quarter hop to fifteen rows ahead of the ball
// (world units).
constexpr float kAheadFrom = 1.f;
constexpr float kAheadTo = 60.f;

class ColorCuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    prismhop::SessionOptions options;
    options.startLevel = 6;  // gates and tiles of every colour, and gaps laid early on
    options.autopilot = prismhop::AutopilotKind::Safe;
    options.colorCues = true;
    session.emplace(options);
    session->world().screen().SetSize(1080, 1920);
    std::string error;
    ASSERT_TRUE(session->Start(error)) << error;
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) session->Step(1.0 / 60.0);
  }

  static Player& Ball() { return *GameManager::instance->player; }
  static bool Ahead(const engine::Component& piece) {
    const float ahead = piece.transform().position().z - Ball().transform().position().z;
    return ahead > kAheadFrom && ahead < kAheadTo;
  }
  static bool Shows(const engine::SpriteRenderer* cue, COLOR color) {
    return cue->sprite() == ColorCues::SpriteOf(color) && cue->visible();
  }

  // Every cue ahead of the ball, and the ball's, show their piece's colour while cues are on; a
  // gap shows none.
  void ExpectCuesFollowTheirPieces() {
    for (const Platform* p : PoolManager::instance->platforms) {
      if (!p->gameObject().activeInHierarchy() || !Ahead(*p)) continue;
      EXPECT_EQ(p->colorCue->sprite(), ColorCues::SpriteOf(p->color()));
      EXPECT_EQ(p->colorCue->visible(), p->m_rendererEnabled());
    }
    for (const Switcher* s : PoolManager::instance->platformSwitchers) {
      if (!s->gameObject().activeInHierarchy() || !Ahead(*s) || s->arrival->activeSelf()) continue;
      for (const engine::SpriteRenderer* cue : s->laneCues) EXPECT_TRUE(Shows(cue, s->color()));
    }
    EXPECT_TRUE(Shows(Ball().colorCue, Ball().color()));
  }

  std::optional<prismhop::GameSession> session;
};

TEST_F(ColorCuesTest, EveryPieceAndTheBallShowTheShapeOfTheColourTheyHaveNow) {
  std::set<COLOR> platformColours, ballColours;
  const int runs = session->scenesLoaded();
  for (int frame = 0; frame < 60 * 15; ++frame) {
    Step();
    if (session->scenesLoaded() != runs) break;  // the run is over: a new scene, a new ball
    ExpectCuesFollowTheirPieces();
    ballColours.insert(Ball().color());
    for (const Platform* p : PoolManager::instance->platforms)
      if (p->gameObject().activeInHierarchy()) platformColours.insert(p->color());
  }
  // What the checks went through: tiles of every colour, and gates that recoloured the ball.
  EXPECT_EQ(platformColours.size(), 3u);
  EXPECT_GE(ballColours.size(), 2u);
}

TEST_F(ColorCuesTest, SwitchingTheSettingHidesOrShowsEveryCueAtOnce) {
  Step(30);
  const auto liveCues = [] {
    int n = 0;
    for (const engine::SpriteRenderer* s : engine::RenderLists::Current().spriteRenderers)
      n += s->sprite().rfind("cue_", 0) == 0 ? 1 : 0;
    return n;
  };
  const int shown = liveCues();
  EXPECT_GT(shown, 10);

  ColorCues::SetEnabled(false);
  Step();
  EXPECT_EQ(liveCues(), 0);

  ColorCues::SetEnabled(true);
  Step();
  EXPECT_NEAR(liveCues(), shown, 6);  // the track moved on a frame
  ExpectCuesFollowTheirPieces();
}

}  // namespace
}  // namespace game
