// The coloured piece: colour and material, the visible flag, retirement behind the ball and the
// trip back to the pool.
#include <gtest/gtest.h>

#include <vector>

#include "TrackFixture.h"
#include "engine/tween/TweenManager.h"
#include "game/core/EventManager.h"

namespace game::testing {
namespace {

// Records the hooks the base class calls on its subclasses.
class RecordingPiece : public ColorController {
  PRISMHOP_COMPONENT(RecordingPiece, ColorController);

 public:
  std::vector<COLOR> setColors;
  // Gets one entry per OnDespawn call, so its size also tells how often the piece was retired.
  std::vector<bool> activeDuringDespawn;
  void OnSetColor(COLOR value) override { setColors.push_back(value); }
  void OnDespawn() override {
    // Read before the base version runs, so it shows the state on entry to the hook.
    activeDuringDespawn.push_back(gameObject().activeInHierarchy());
    ColorController::OnDespawn();
  }
};

class ColorControllerTest : public TrackFixture {
 protected:
  RecordingPiece* MakeRecordingPiece(Vec3 position, bool withFountain) {
    GameObject& o = GameObject::Create("Piece");
    o.transform().SetPosition(position);
    GameObject& model = Child(o, "Model");
    auto* piece = o.AddComponent<RecordingPiece>();
    // The renderer sits on a child object, so the model can be switched off while the piece itself
    // stays active.
    piece->m_renderer = model.AddComponent<engine::MeshRenderer>();
    if (withFountain) {
      piece->particleFountain = Child(o, "Fountain").AddComponent<engine::ParticleEmitter>();
      // Two colours, even equal ones, put the fountain in the two-colour mode that the palette
      // test expects to find afterwards.
      piece->particleFountain->SetStartColor(engine::ColorRange(Color::White(), Color::White()));
    }
    return piece;
  }
};

TEST_F(ColorControllerTest, ColourSwapsTheSharedPaletteMaterialAndRecoloursTheFountain) {
  RecordingPiece* piece = MakeRecordingPiece(Vec3(0.f), true);
  struct Case {
    COLOR value;
    engine::Shared<Material> material;
  };
  const Case cases[] = {{GREEN, palette->materialColorControllerGREEN},
                        {BLUE, palette->materialColorControllerBLUE},
                        {RED, palette->materialColorControllerRED}};
  for (const Case& c : cases) {
    piece->color(c.value);
    EXPECT_EQ(piece->color(), c.value);
    // The very material of the palette, not a copy: a palette change must reach the piece.
    EXPECT_EQ(piece->m_renderer->sharedMaterial(), c.material);
    const Color m = c.material->color();
    const engine::ColorRange range = piece->particleFountain->startColor();
    // colorMax carries the lower alpha, 0.35, and colorMin the higher, 0.65; the names do not
    // order the alphas.
    EXPECT_EQ(range.colorMax, Color(m.r, m.g, m.b, 0.35f));
    EXPECT_EQ(range.colorMin, Color(m.r, m.g, m.b, 0.65f));
    EXPECT_EQ(range.mode, engine::ColorRangeMode::TwoColors);
  }
  EXPECT_EQ(piece->setColors, (std::vector<COLOR>{GREEN, BLUE, RED}));
}

TEST_F(ColorControllerTest, OutOfRangeColourIsStoredButKeepsTheMaterial) {
  RecordingPiece* piece = MakeRecordingPiece(Vec3(0.f), true);
  piece->color(BLUE);
  piece->particleFountain->SetStartColor(engine::ColorRange(Color::Black()));  // one-colour mode
  // No palette material belongs to 7, so the piece holds on to the blue one set before.
  const COLOR odd = static_cast<COLOR>(7);
  piece->color(odd);

  EXPECT_EQ(piece->color(), odd);
  EXPECT_EQ(piece->m_renderer->sharedMaterial(), palette->materialColorControllerBLUE);
  EXPECT_EQ(piece->setColors.back(), odd);
  // The fountain is recoloured from the material kept, and its mode stays as the template had it.
  const engine::ColorRange range = piece->particleFountain->startColor();
  EXPECT_EQ(range.colorMax, Color(0.f, 0.f, 1.f, 0.35f));
  EXPECT_EQ(range.mode, engine::ColorRangeMode::Color);
  // The palette itself was not touched.
  EXPECT_EQ(palette->materialColorControllerBLUE->color(), Color(0.f, 0.f, 1.f, 1.f));
}

// particleFountain is left unset here, so recolouring has to cope with a piece that has none.
TEST_F(ColorControllerTest, PieceWithoutFountainOnlyChangesMaterial) {
  RecordingPiece* piece = MakeRecordingPiece(Vec3(0.f), false);
  piece->color(GREEN);
  EXPECT_EQ(piece->m_renderer->sharedMaterial(), palette->materialColorControllerGREEN);
  EXPECT_EQ(piece->m_rendererColor(), Color(0.f, 1.f, 0.f, 1.f));
}

TEST_F(ColorControllerTest, HiddenPieceHasItsModelOffButStaysActive) {
  ColorController* piece = MakePiece();
  // The visible flag works through the active state of the model's object, which is a child, so
  // the piece above it stays active in the hierarchy.
  piece->m_rendererEnabled(false);
  EXPECT_FALSE(piece->m_rendererEnabled());
  EXPECT_FALSE(piece->m_renderer->gameObject().activeSelf());
  EXPECT_TRUE(piece->gameObject().activeInHierarchy());

  piece->m_rendererEnabled(true);
  EXPECT_TRUE(piece->m_rendererEnabled());
  EXPECT_TRUE(piece->m_renderer->gameObject().activeSelf());
  EXPECT_TRUE(piece->m_renderer->isActiveAndEnabled());
}

TEST_F(ColorControllerTest, RetiresOnlyWhenMoreThanTwelveUnitsBehindTheBall) {
  Player* ball = MakePlayer(Vec3(0.f, 0.f, 20.f));
  MakeGameManager(ball);
  // With the ball at z 20, this piece is 20 - 8 = 12 units behind and stays, while the one at 7.99
  // is 12.01 behind and goes.
  RecordingPiece* exact = MakeRecordingPiece(Vec3(0.f, 0.f, 8.f), false);
  RecordingPiece* beyond = MakeRecordingPiece(Vec3(4.f, 0.f, 7.99f), false);
  // Hidden beforehand so that the later visible check proves retirement turns the renderer back
  // on.
  exact->m_renderer->SetVisible(false);
  beyond->m_renderer->SetVisible(false);
  Step();

  EXPECT_TRUE(exact->gameObject().activeSelf());
  EXPECT_TRUE(exact->activeDuringDespawn.empty());
  EXPECT_FALSE(beyond->gameObject().activeSelf());
  // Still active while the refill runs, so the pool cannot hand it out again meanwhile.
  EXPECT_EQ(beyond->activeDuringDespawn, std::vector<bool>{true});
  EXPECT_TRUE(beyond->m_renderer->visible());

  // Moving the ball 0.01 forward puts the first piece 12.01 behind, past the limit; the other is
  // already inactive and gets no second despawn.
  ball->transform().SetPosition(Vec3(0.f, 0.f, 20.01f));
  Step();
  EXPECT_FALSE(exact->gameObject().activeSelf());
  EXPECT_EQ(beyond->activeDuringDespawn.size(), 1u);
}

TEST_F(ColorControllerTest, NoPieceRetiresWithoutARunController) {
  // The ball is 100 units ahead of the piece, so distance alone would retire it; what is left out
  // here is the game manager.
  MakePlayer(Vec3(0.f, 0.f, 100.f));
  RecordingPiece* piece = MakeRecordingPiece(Vec3(0.f), false);
  Step(3);
  EXPECT_TRUE(piece->gameObject().activeSelf());
  EXPECT_TRUE(piece->activeDuringDespawn.empty());
}

TEST_F(ColorControllerTest, ResetSendsThePieceBackToThePoolWithoutMaterial) {
  PoolManager* pool = MakePool();
  GameObject& sceneParent = GameObject::Create("SceneTrack");
  ColorController* piece = MakePiece(Vec3(3.f, 0.f, 9.f));
  // Placed under another parent first, so ending up under the pool shows a real move; the
  // unchanged world position shows that the reparenting keeps it in place.
  piece->transform().SetParent(&sceneParent.transform(), true);
  piece->color(GREEN);
  piece->m_rendererEnabled(false);
  Step();  // first active frame: the piece subscribes

  EventManager::onSceneWillLoad->Raise();

  EXPECT_FALSE(piece->gameObject().activeSelf());
  EXPECT_EQ(piece->m_renderer->sharedMaterial(), nullptr);
  EXPECT_TRUE(piece->m_renderer->visible());
  EXPECT_EQ(piece->transform().parent(), &pool->transform());
  EXPECT_EQ(piece->transform().position(), Vec3(3.f, 0.f, 9.f));
}

TEST_F(ColorControllerTest, DisablingStopsTheModelTweensAndPutsTheModelBack) {
  ColorController* piece = MakePiece();
  piece->m_renderer->transform().SetLocalPosition(Vec3(0.f, -10.f, 0.f));
  float v = 0.f;
  // This tween is tied to the model only through its target, which is what disabling has to match.
  // No step runs before SetActive, so it cannot have finished by itself.
  tweens()
      .To([&v] { return v; }, [&v](float x) { v = x; }, 1.f, 5.f)
      .SetTarget(static_cast<const engine::Renderer*>(piece->m_renderer));
  piece->m_renderer->SetVisible(false);

  piece->gameObject().SetActive(false);

  // Uses the same cast to Renderer as SetTarget, so both calls name the target by the same pointer
  // type and value.
  EXPECT_FALSE(tweens().IsTweening(static_cast<const engine::Renderer*>(piece->m_renderer)));
  // The height was set to -10 above, so -0.83 shows that disabling moved the model back.
  EXPECT_EQ(piece->m_renderer->transform().localPosition(), Vec3(0.f, -0.83f, 0.f));
  EXPECT_TRUE(piece->m_renderer->visible());
}

}  // namespace
}  // namespace game::testing
