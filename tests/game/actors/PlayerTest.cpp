// The ball: hops, landings, falls, steering, shadow, glow and the speed of its tweens.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Glow.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Services.h"
#include "engine/tween/TweenManager.h"
#include "game/actors/Player.h"
#include "game/core/EventManager.h"
#include "game/run/GameManager.h"
#include "game/scoring/ColorManager.h"
#include "game/track/ColorController.h"
#include "support/WorldFixture.h"

namespace {

using namespace engine;
using game::ColorController;
using game::ColorManager;
using game::EventManager;
using game::GameManager;
using game::Player;

// Frames of 1/64 s add up exactly, so a 0.5 s hop is exactly 32 frames.
constexpr double kFrame = 1.0 / 64.0;
// Half of this, 16 frames, is the top of a hop. Tests divide it by 2, so it has to stay even.
constexpr int kHopFrames = 32;

// A track piece that only records the landings handed to it.
class RecordingPiece : public ColorController {
  PRISMHOP_COMPONENT(RecordingPiece, ColorController);

 public:
  // Keeps what the ball handed over: which ball landed and the point its ground test hit.
  struct Landing {
    Player* ball;
    Vec3 point;
  };
  // Does not call the base version, so a landing leaves nothing behind but its record and no
  // colour is judged.
  void CompareColor(Player* p, Vec3 hitPosition) override { landings.push_back({p, hitPosition}); }
  std::vector<Landing> landings;
};

// Sets up a ball with model, shadow and glow, beside an inactive GameManager and a palette, then
// advances it in frames of 1/64 s. Tests lay platforms with Piece, raise onGameStart to begin
// hopping, and step by halves of a hop. Results are read from the transforms, the tween handles,
// the recorded landings and the captured log. Nothing hops until onGameStart is raised, so a
// platform has to be in place by the landing it serves.
class PlayerTest : public engine::testing::WorldFixture {
 protected:
  // Wires the components inside the batch, publishes the ball through GameManager::instance, and
  // fixes the beat before the first frame.
  void SetUp() override {
    SceneManager& scenes = world().scenes();
    scenes.BeginBatch();
    // The run controller stays inactive: its own run never starts, the ball only reads it.
    GameObject& gmObject = GameObject::Create("GameManager");
    gmObject.SetActive(false);
    gm = gmObject.AddComponent<GameManager>();

    GameObject& paletteObject = GameObject::Create("ColorManager");
    palette = paletteObject.AddComponent<ColorManager>();
    palette->materialRED = Material::Create("red");
    palette->materialGREEN = Material::Create("green");
    palette->materialBLUE = Material::Create("blue");

    GameObject& root = GameObject::Create("Player");
    GameObject& model = GameObject::Create("Model", &root.transform());
    renderer = model.AddComponent<MeshRenderer>();
    GameObject& shadowObject = GameObject::Create("Shadow", &root.transform());
    ball = root.AddComponent<Player>();
    glow = model.AddComponent<Glow>();
    ball->m_glowEffect = glow;
    ball->m_renderer = renderer;
    ball->playerModel = &model.transform();
    ball->shadow = &shadowObject.transform();
    scenes.EndBatch();

    GameManager::instance = gm;
    gm->player = ball;
    // Level 30 and beyond beat at 0.5 s; at the default beat the tweens run at scale 1.
    gm->CURRENT_LEVEL = 30;
    // CURRENT_LEVEL must be set first, as the default beat is worked out from it.
    gm->speedBounceInSeconds = gm->speedBounceInSecondes_default();
    // Starts before the first frame, so whatever is logged from Start onwards can be found by
    // Logged.
    world().services().log().StartCapture();
    Step();  // Start: listeners and glow
  }

  // Hides the base Step, so tests here cannot pass another frame length by accident and the
  // 32-frame hop stays exact. The qualified call keeps it from calling itself.
  void Step(int frames = 1) { WorldFixture::Step(frames, kFrame); }

  // A platform top at height 0, 3 wide and deep, centred on (x, z); its collider sits on a child,
  // as the pieces' colliders do.
  RecordingPiece& Piece(float z, float x = 0.f, Vec3 size = {3.f, 1.f, 3.f}) {
    GameObject& g = GameObject::Create("piece");
    g.transform().SetPosition({x, 0.f, z});
    auto* piece = g.AddComponent<RecordingPiece>();
    GameObject& body = GameObject::Create("collider", &g.transform());
    body.SetLayer(8);
    // Lowers the box by half its height so that its top is at 0: with a height of 1 the centre
    // sits at -0.5.
    body.transform().SetLocalPosition({0.f, -size.y / 2.f, 0.f});
    body.AddComponent<BoxCollider>(Vec3(0.f), size);
    return *piece;
  }

  // Matches whole lines, not parts, over everything captured so far. A check that a line is absent
  // therefore has to come before the step that writes it.
  bool Logged(const std::string& line) {
    const auto& lines = world().services().log().captured();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  GameManager* gm = nullptr;
  ColorManager* palette = nullptr;
  Player* ball = nullptr;
  MeshRenderer* renderer = nullptr;
  Glow* glow = nullptr;
};

TEST_F(PlayerTest, ColorTakesThePaletteMaterialAndAnyOtherValueKeepsTheMaterial) {
  ball->color(game::GREEN);
  EXPECT_EQ(ball->color(), game::GREEN);
  EXPECT_EQ(renderer->sharedMaterial(), palette->materialGREEN);
  ball->color(game::BLUE);
  EXPECT_EQ(renderer->sharedMaterial(), palette->materialBLUE);
  ball->color(game::RED);
  EXPECT_EQ(renderer->sharedMaterial(), palette->materialRED);

  // 7 is outside the palette: the value is stored as given, but the renderer keeps the red
  // material set just before.
  ball->color(static_cast<game::COLOR>(7));
  EXPECT_EQ(static_cast<int>(ball->color()), 7);
  EXPECT_EQ(static_cast<int>(ball->m_color), 7);
  EXPECT_EQ(renderer->sharedMaterial(), palette->materialRED);
}

TEST_F(PlayerTest, WaitsStillUntilTheGameStartsAndStartsOnlyOnce) {
  EXPECT_FLOAT_EQ(glow->intensity(), 1.2f);
  EXPECT_FALSE(ball->tweenerMoveY.IsActive());
  EXPECT_FALSE(ball->tweenerMoveZ.IsActive());
  Step(10);
  EXPECT_EQ(ball->transform().position(), Vec3(0.f));

  EventManager::onGameStart->Raise();
  // Copies of the handles are kept so the second start can be compared with them; a newly made
  // tween would give a different handle.
  const TweenHandle y = ball->tweenerMoveY;
  const TweenHandle z = ball->tweenerMoveZ;
  EXPECT_TRUE(y.IsActive());
  EXPECT_TRUE(z.IsActive());
  // One leg of the hop, up or down, is half of the 0.5 s beat.
  EXPECT_FLOAT_EQ(ball->totalTimeTween, 0.25f);
  EventManager::onGameStart->Raise();
  EXPECT_EQ(ball->tweenerMoveY, y) << "a second start makes no new tweens";
  EXPECT_EQ(ball->tweenerMoveZ, z);
}

TEST_F(PlayerTest, EachHopMovesFourAndJudgesOnceAtTheLandingWhileBouncesFireTwice) {
  Piece(0.f);
  RecordingPiece& first = Piece(4.f);
  RecordingPiece& second = Piece(8.f);
  int bounces = 0;
  // The address of the counter serves as the listener's key. The lambda refers to a local, so the
  // listener has to be removed before the test returns.
  EventManager::onPlayerBounce->Add(&bounces, nullptr, [&bounces] { ++bounces; });

  EventManager::onGameStart->Raise();
  EXPECT_TRUE(first.landings.empty()) << "the start's landing step judges nothing";

  // 16 frames are 0.25 s: the model is at its full height of 3 and the root halfway along the 4
  // units to the next row.
  Step(kHopFrames / 2);
  EXPECT_EQ(bounces, 1) << "top of the hop";
  EXPECT_NEAR(ball->playerModel->localPosition().y, 3.f, 1e-5f);
  EXPECT_NEAR(ball->transform().position().z, 2.f, 1e-5f);
  EXPECT_TRUE(first.landings.empty());

  Step(kHopFrames / 2);
  EXPECT_EQ(bounces, 2) << "landing";
  EXPECT_NEAR(ball->transform().position().z, 4.f, 1e-5f);
  EXPECT_NEAR(ball->playerModel->position().y, 0.f, 1e-5f);
  ASSERT_EQ(first.landings.size(), 1u);
  EXPECT_EQ(first.landings[0].ball, ball);
  EXPECT_NEAR(first.landings[0].point.y, 0.f, 1e-4f);
  EXPECT_NEAR(first.landings[0].point.z, 4.f, 1e-4f);

  Step(kHopFrames);
  // The second hop adds its own top and landing, 2 + 2 = 4, while the first piece stays at the one
  // landing it already had.
  EXPECT_EQ(bounces, 4);
  EXPECT_EQ(first.landings.size(), 1u);
  EXPECT_EQ(second.landings.size(), 1u);
  EXPECT_NEAR(ball->transform().position().z, 8.f, 1e-4f);
  EventManager::onPlayerBounce->Remove(&bounces, nullptr);
}

TEST_F(PlayerTest, LandingStepsAtOrBeforeTheFirstRowNeverJudge) {
  // No ground anywhere: a judged landing would fall.
  EventManager::onGameStart->Raise();
  // Both tweens are ended so that the direct DOMoveYZ calls below are the only landing steps, each
  // at a z chosen by the test.
  ball->tweenerMoveY.Kill();
  ball->tweenerMoveZ.Kill();
  ball->transform().SetPosition({0.f, 0.f, 1.f});
  ball->DOMoveYZ();
  EXPECT_FALSE(Logged("game over Fall"));
  EXPECT_FLOAT_EQ(world().time().timeScale(), 1.f);

  // The limit itself, z = 1, is not judged and 1.001 is. With no ground there the judged landing
  // ends the run, which also sets the time scale to 0.
  ball->transform().SetPosition({0.f, 0.f, 1.001f});
  ball->DOMoveYZ();
  EXPECT_TRUE(Logged("game over Fall"));
  EXPECT_TRUE(Logged("-------- !CheckIfGrounded() -------"));
  EXPECT_FLOAT_EQ(world().time().timeScale(), 0.f);
}

TEST_F(PlayerTest, NoGroundAtALandingStopsTheHopAndFalls) {
  Piece(0.f);  // the start row only
  EventManager::onGameStart->Raise();
  Step(kHopFrames);
  // The fall must end the forward tween, the height tween and whatever else runs on the model, or
  // the ball would keep hopping over the gap.
  EXPECT_FALSE(ball->tweenerMoveZ.IsActive());
  EXPECT_FALSE(ball->tweenerMoveY.IsActive());
  EXPECT_FALSE(world().tweens().IsTweening(ball->playerModel));
  EXPECT_TRUE(Logged("game over Fall"));
  EXPECT_TRUE(Logged("-------- !CheckIfGrounded() -------"));
  EXPECT_FLOAT_EQ(ball->playerModel->position().y, 0.f);
  EXPECT_FALSE(ball->hit.has_value());
}

TEST_F(PlayerTest, AfterTheRunEndedLandingsOnlyWriteTheirLine) {
  RecordingPiece& piece = Piece(4.f);
  EventManager::onGameStart->Raise();
  // Set while the hop is under way, so its landing step still comes after 32 frames but must
  // neither reach the piece nor report a fall.
  gm->isGameOver = true;
  Step(kHopFrames);
  EXPECT_TRUE(Logged("-------- playzer stipo because game over () -------"));
  EXPECT_TRUE(piece.landings.empty());
  EXPECT_FALSE(Logged("game over Fall"));
  EXPECT_TRUE(ball->CheckIfGrounded()) << "the ground test passes once the run is over";
}

TEST_F(PlayerTest, FeverWidensTheGroundTestAndLandingsShakeThreeTimes) {
  // The platform's edge is at x = 1.5; the ball lands 0.05 beyond it.
  RecordingPiece& piece = Piece(4.f);
  ball->transform().SetPosition({1.55f, 0.f, 4.f});

  gm->isFeverMode = true;
  // Called directly, so no hop is needed: the wider fever cast reaches the edge 0.05 away, hands
  // the landing to the piece and gives three heavy impacts.
  EXPECT_TRUE(ball->CheckIfGrounded());
  EXPECT_EQ(piece.landings.size(), 1u);
  EXPECT_EQ(world().services().haptics().count(HapticKind::HeavyImpact), 3);

  gm->isFeverMode = false;
  EXPECT_FALSE(ball->CheckIfGrounded()) << "the narrow cast misses the edge";
  // Both counts stay where the fever landing left them; a missed landing is not handed on and does
  // not shake.
  EXPECT_EQ(piece.landings.size(), 1u);
  EXPECT_EQ(world().services().haptics().count(HapticKind::HeavyImpact), 3);
  EXPECT_TRUE(Logged("game over Fall"));
}

TEST_F(PlayerTest, SwipesMoveTheBallSidewaysOnlyWhilePlayingAndNeverWhenTheTrackMoves) {
  EventManager::onTouch->Raise({1.f, 5.f, 5.f}, 2.f);
  EXPECT_EQ(ball->transform().position(), Vec3(0.f)) << "before play";

  EventManager::onGameStart->Raise();
  // Sideways travel is the swipe's x times the second argument: 0.75 x 2 = 1.5, then -0.25 x 2 =
  // -0.5, which leaves x at 1. The swipe's y and z of 5 must not move the ball.
  EventManager::onTouch->Raise({0.75f, 5.f, 5.f}, 2.f);
  EventManager::onTouch->Raise({-0.25f, 0.f, 0.f}, 2.f);
  EXPECT_FLOAT_EQ(ball->transform().position().x, 1.f);
  EXPECT_FLOAT_EQ(ball->transform().position().y, 0.f);
  EXPECT_FLOAT_EQ(ball->transform().position().z, 0.f);

  GameManager::isMovePlatformMode = true;
  EventManager::onTouch->Raise({3.f, 0.f, 0.f}, 2.f);
  EXPECT_FLOAT_EQ(ball->transform().position().x, 1.f);
  // Switched off again before the next check; left on, it would hold the ball still by itself and
  // hide whether disabling works.
  GameManager::isMovePlatformMode = false;

  ball->SetEnabled(false);
  EventManager::onTouch->Raise({3.f, 0.f, 0.f}, 2.f);
  EXPECT_FLOAT_EQ(ball->transform().position().x, 1.f) << "a disabled ball stops listening";
}

TEST_F(PlayerTest, ShadowShrinksWithHeightAndVanishesOverAGap) {
  // A long strip under the first hop, then nothing.
  Piece(2.f, 0.f, {3.f, 1.f, 8.f});
  EventManager::onGameStart->Raise();
  Step(1);
  EXPECT_TRUE(ball->shadow->gameObject().activeSelf());
  // 1 + 15 frames reach the top of the hop, where the shadow is at its smallest, 0.05 against 0.5
  // on the ground.
  Step(kHopFrames / 2 - 1);
  EXPECT_NEAR(ball->shadow->localScale().x, 0.05f, 1e-5f) << "top of the hop";
  Step(kHopFrames / 2);
  EXPECT_NEAR(ball->shadow->localScale().y, 0.5f, 1e-5f) << "on the ground";
  // The strip is 8 deep around z = 2, so it ends at 6. Twenty frames into the second hop the ball
  // is at 4 + 4 x 20 / 32 = 6.5.
  Step(kHopFrames / 2 + 4);
  EXPECT_FALSE(ball->shadow->gameObject().activeSelf()) << "past the strip's end";
}

TEST_F(PlayerTest, GlowEasesTowardsHiddenUnlessTheCameraRaySeesTheGlowLayer) {
  Piece(0.f, 0.f, {3.f, 1.f, 100.f});
  GameObject& camObject = GameObject::Create("camera");
  camObject.SetTag("MainCamera");
  camObject.transform().SetPosition({0.f, 10.f, -10.f});
  camObject.AddComponent<Camera>();

  EventManager::onGameStart->Raise();
  Step();
  // 1.2 towards 0.7 by 10 x 1/64 of the way.
  EXPECT_NEAR(glow->intensity(), 1.2f - 0.5f * 10.f / 64.f, 1e-5f);
  // A frame leaves 54/64 of the remaining gap, so after 41 frames the starting 0.5 has shrunk to
  // about 0.0005, inside the tolerance.
  Step(40);
  EXPECT_NEAR(glow->intensity(), 0.7f, 1e-3f);

  // Something on the glow layer between the camera and the ball.
  GameObject& blocker = GameObject::Create("blocker");
  blocker.SetLayer(11);
  blocker.transform().SetPosition({0.f, 30.f, 0.f});
  // The box is 60 tall around y = 30, so it spans heights 0 to 60, and it is wide enough to go on
  // covering the ball as it travels.
  blocker.AddComponent<BoxCollider>(Vec3(0.f), Vec3(1000.f, 60.f, 1000.f));
  Step(40);
  EXPECT_NEAR(glow->intensity(), 1.2f, 1e-3f);
}

TEST_F(PlayerTest, FrozenTimeFreezesBallShadowAndGlow) {
  Piece(0.f, 0.f, {3.f, 1.f, 100.f});
  EventManager::onGameStart->Raise();
  // Stops in the middle of the rise, where position, shadow and glow are all changing and a missed
  // freeze would show.
  Step(5);
  const Vec3 root = ball->transform().position();
  const Vec3 model = ball->playerModel->localPosition();
  const Vec3 shadowScale = ball->shadow->localScale();
  const float intensity = glow->intensity();

  world().time().SetTimeScale(0.f);
  Step(50);
  EXPECT_EQ(ball->transform().position(), root);
  EXPECT_EQ(ball->playerModel->localPosition(), model);
  EXPECT_EQ(ball->shadow->localScale(), shadowScale);
  EXPECT_EQ(glow->intensity(), intensity);
}

TEST_F(PlayerTest, TweensRunAtTheBeatsSpeedAndFeverScalesLastOneFrame) {
  Piece(0.f);
  RecordingPiece& first = Piece(4.f);
  EventManager::onGameStart->Raise();
  // Half the default beat: each hop takes half as long.
  gm->speedBounceInSeconds = 0.25f;
  // The tween scale is the 0.5 s default over the beat: 0.5 / 0.25 = 2, so 16 frames now cover the
  // whole 4 units and bring the landing. The few frames after it end before the next row, so no
  // piece is needed at z = 8.
  Step(kHopFrames / 2);
  EXPECT_FLOAT_EQ(ball->tweenerMoveY.timeScale(), 2.f);
  EXPECT_FLOAT_EQ(ball->tweenerMoveZ.timeScale(), 2.f);
  EXPECT_NEAR(ball->transform().position().z, 4.f, 1e-4f);
  EXPECT_EQ(first.landings.size(), 1u);

  gm->speedBounceInSeconds = 0.5f;
  // The beat is back at 0.5, which alone would mean scale 1, so the 2 read below can be told apart
  // as the fever call's doing once a frame resets it.
  ball->DOTweenerFEVER();
  EXPECT_TRUE(Logged("------- DOTweenerFEVER ------"));
  EXPECT_FLOAT_EQ(ball->tweenerMoveY.timeScale(), 2.f);
  EXPECT_FLOAT_EQ(ball->tweenerMoveZ.timeScale(), 2.f);
  Step();
  EXPECT_FLOAT_EQ(ball->tweenerMoveZ.timeScale(), 1.f) << "the beat's speed wins the next frame";

  gm->speedBounceInSeconds = 0.25f;
  // This frame puts the scale back to 2, so the 1 after DOTweenerNormal is a real change.
  Step();
  ball->DOTweenerNormal();
  EXPECT_TRUE(Logged("------- DOTweenerNormal ------"));
  EXPECT_FLOAT_EQ(ball->tweenerMoveY.timeScale(), 1.f);
  EXPECT_FLOAT_EQ(ball->tweenerMoveZ.timeScale(), 1.f);
}

TEST_F(PlayerTest, KillTweenerStopsBothHopTweensWhereTheyStand) {
  Piece(0.f, 0.f, {3.f, 1.f, 100.f});
  EventManager::onGameStart->Raise();
  Step(5);
  const Vec3 root = ball->transform().position();
  const Vec3 model = ball->playerModel->localPosition();
  // Ended in mid-air, five frames into the hop: the tweens must stop without jumping to their end
  // values, so both positions have to stay as sampled.
  ball->DOKillTweener();
  EXPECT_TRUE(Logged("------- DOKillTweener ------"));
  EXPECT_FALSE(ball->tweenerMoveY.IsActive());
  EXPECT_FALSE(ball->tweenerMoveZ.IsActive());
  ball->DOKillTweener();  // nothing left to stop: still fine
  Step(10);
  EXPECT_EQ(ball->transform().position(), root);
  EXPECT_EQ(ball->playerModel->localPosition(), model);
}

TEST_F(PlayerTest, GameOverStopsTheBallAndStopsListening) {
  Piece(0.f, 0.f, {3.f, 1.f, 100.f});
  EventManager::onGameStart->Raise();
  Step(3);
  const Vec3 root = ball->transform().position();
  EventManager::onGameOver->Raise();
  // The root carries the forward tween and the model the height tween, so both transforms are
  // asked.
  EXPECT_FALSE(world().tweens().IsTweening(&ball->transform()));
  EXPECT_FALSE(world().tweens().IsTweening(ball->playerModel));
  // The ball takes its own handler off the event in response to that event, so the listener list
  // has to allow removal during a raise.
  EXPECT_FALSE(EventManager::onGameOver->Contains(ball, &Player::OnGameOver));
  Step(10);
  EXPECT_EQ(ball->transform().position(), root);
}

}  // namespace
