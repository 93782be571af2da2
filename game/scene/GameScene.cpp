#include "game/scene/GameScene.h"

#include "engine/core/World.h"
#include "engine/input/Button.h"
#include "engine/render/BackgroundGradient.h"
#include "engine/render/Camera.h"
#include "engine/render/CanvasGroup.h"
#include "engine/render/Fog.h"
#include "engine/render/Glow.h"
#include "engine/render/Image.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RectTransform.h"
#include "engine/render/Shadow.h"
#include "engine/render/TextLabel.h"
#include "engine/scene/SceneManager.h"
#include "game/actors/CameraLookAt.h"
#include "game/actors/CameraMove.h"
#include "game/actors/Player.h"
#include "game/actors/Ranking.h"
#include "game/core/EventManager.h"
#include "game/persistence/OvLocalizationManager.h"
#include "game/run/GameManager.h"
#include "game/scene/GameAssets.h"
#include "game/scene/SceneConfig.h"
#include "game/scene/Templates.h"
#include "game/scoring/ColorManager.h"
#include "game/services/NotificationHelper.h"
#include "game/services/ZintaraHelper.h"
#include "game/track/MeshCombiner.h"
#include "game/track/PlatformController.h"
#include "game/track/PoolManager.h"
#include "game/ui/ColorCuesToggle.h"
#include "game/ui/FillImage.h"
#include "game/ui/MenuManager.h"
#include "game/ui/SaveReplay.h"
#include "game/ui/SoundToggle.h"

namespace game {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {

// ---- HUD ---------------------------------------------------------------------------------------
// Laid out for a portrait phone in UI units of a 1080 x 1920 reference screen; anchors keep each
// element at its edge on other shapes, and everything but the fade stays inside the safe area.

GameObject& UiElement(const char* name, GameObject& parent, Vec2 anchor, Vec2 position, Vec2 size,
                      Vec2 pivot = {0.5f, 0.5f}) {
  GameObject& g = GameObject::Create(name, &parent.transform());
  auto* rect = g.AddComponent<engine::RectTransform>();
  rect->SetAnchors(anchor, anchor);
  rect->SetPivot(pivot);
  rect->SetAnchoredPosition(position);
  rect->SetSizeDelta(size);
  return g;
}

engine::TextLabel* UiText(GameObject& g, const std::string& text, float size, Color color) {
  auto* label = g.AddComponent<engine::TextLabel>();
  label->SetScreenSpace(true);
  label->SetText(text);
  label->SetFontSize(size);
  label->SetColor(color);
  label->SetSharedMaterial(GameAssets::Get().textUICanvas);
  return label;
}

// Every HUD image carries a dark band around its shape, so that it reads on whatever world colour
// lies behind it; the palettes' interface colours are authored to stand out from that band.
constexpr Color kHudEdge{0.03f, 0.03f, 0.07f, 1.f};

engine::Image* UiImage(GameObject& g, const char* sprite, Color color, float edge = 0.f) {
  auto* image = g.AddComponent<engine::Image>();
  image->SetSprite(sprite);
  image->SetColor(color);
  if (edge > 0.f) image->SetOutline(kHudEdge, edge);
  return image;
}

// Settings down the top-left corner, clear of the bar and across from the diamonds: the speaker,
// and on the start screen the colour-cue switch, which leaves with the title.
// Low in the middle, clear of the end-of-run lines and above the home bar.
void BuildSaveReplay(GameObject& canvas, MenuManager& menu) {
  GameObject& save =
      UiElement("SaveReplay", canvas, {0.5f, 0.f}, {0.f, 260.f}, {560.f, 120.f}, {0.5f, 0.5f});
  UiImage(save, "rounded", {0.f, 0.f, 0.f, 0.35f}, 6.f);
  GameObject& label = UiElement("Label", save, {0.5f, 0.5f}, {0.f, 0.f}, {560.f, 120.f});
  UiText(label, SaveReplay::kLabel, 58.f, Color::White());
  menu.saveReplayGroup = save.AddComponent<engine::CanvasGroup>();
  menu.saveReplayButton = save.AddComponent<engine::Button>();
}

void BuildSettings(GameObject& canvas, MenuManager& menu) {
  const Color white = Color::White();
  GameObject& sound =
      UiElement("Sound", canvas, {0.f, 1.f}, {40.f, -240.f}, {100.f, 100.f}, {0.f, 0.5f});
  auto* soundToggle = sound.AddComponent<SoundToggle>();
  soundToggle->icon = UiImage(sound, SoundToggle::kSoundOnSprite, white, 6.f);
  soundToggle->button = sound.AddComponent<engine::Button>();
  GameObject& cues =
      UiElement("ColorCues", canvas, {0.f, 1.f}, {40.f, -390.f}, {100.f, 100.f}, {0.f, 0.5f});
  auto* cuesToggle = cues.AddComponent<ColorCuesToggle>();
  cuesToggle->icon = UiImage(cues, ColorCuesToggle::kSprite, white, 6.f);
  cuesToggle->button = cues.AddComponent<engine::Button>();
  menu.startSettings = cues.AddComponent<engine::CanvasGroup>();
  if (SaveReplay::onSave) BuildSaveReplay(canvas, menu);
}

struct Hud {
  MenuManager* menu = nullptr;
  engine::TextLabel* diamondText = nullptr;
  engine::TextLabel* feverText = nullptr;
};

Hud BuildHud(ColorManager& colors) {
  Hud hud;
  GameObject& canvas = GameObject::Create("HUD");
  auto* root = canvas.AddComponent<engine::RectTransform>();
  root->SetAnchors({0.f, 0.f}, {1.f, 1.f});
  root->SetSizeDelta({0.f, 0.f});  // exactly the screen (inside the safe area)
  auto* menu = canvas.AddComponent<MenuManager>();
  hud.menu = menu;
  const Color white = Color::White();

  // Progress bar along the top: current level badge, the bar, next level badge.
  GameObject& bar = UiElement("ProgressBar", canvas, {0.5f, 1.f}, {0.f, -140.f}, {560.f, 34.f});
  auto* back = UiImage(bar, "rounded", {1.f, 1.f, 1.f, 0.45f}, 6.f);
  colors.uiFillBackImage = back;
  colors.uiFillShadow.push_back(bar.AddComponent<engine::Shadow>());
  GameObject& fill = UiElement("Fill", bar, {0.f, 0.5f}, {0.f, 0.f}, {560.f, 34.f}, {0.f, 0.5f});
  auto* fillImage = UiImage(fill, "rounded", white, 6.f);
  fillImage->SetFillMethod(engine::ImageFillMethod::Horizontal);
  fillImage->SetFillAmount(0.f);
  auto* fillComponent = fill.AddComponent<FillImage>();
  fillComponent->fillImage = fillImage;
  menu->fillImage = fillComponent;

  GameObject& startBadge = UiElement("LevelStart", bar, {0.f, 0.5f}, {-50.f, 0.f}, {96.f, 96.f});
  menu->imageRoundStart = UiImage(startBadge, "circle", white, 6.f);
  colors.uiFillShadow.push_back(startBadge.AddComponent<engine::Shadow>());
  GameObject& startText = UiElement("Number", startBadge, {0.5f, 0.5f}, {0.f, 0.f}, {96.f, 96.f});
  menu->textLevelCurrent = UiText(startText, "1", 46.f, white);
  GameObject& endBadge = UiElement("LevelEnd", bar, {1.f, 0.5f}, {50.f, 0.f}, {96.f, 96.f});
  menu->imageRoundEnd = UiImage(endBadge, "circle", white, 6.f);
  colors.uiFillShadow.push_back(endBadge.AddComponent<engine::Shadow>());
  GameObject& endText = UiElement("Number", endBadge, {0.5f, 0.5f}, {0.f, 0.f}, {96.f, 96.f});
  menu->textLevelNext = UiText(endText, "2", 46.f, white);
  colors.textFillImage.push_back(menu->textLevelCurrent);
  colors.textFillImage.push_back(menu->textLevelNext);

  // Score under the bar; before the first touch the title and the best score sit lower and the
  // score moves up into the title's place when play starts.
  GameObject& score = UiElement("Score", canvas, {0.5f, 1.f}, {0.f, -300.f}, {800.f, 150.f});
  menu->textScore = UiText(score, "0", 130.f, white);
  GameObject& title = UiElement("Title", canvas, {0.5f, 1.f}, {0.f, -300.f}, {900.f, 150.f});
  menu->textLevel = UiText(title, "PRISM HOP", 110.f, white);
  score.transform().SetLocalPosition({0.f, 0.f, 0.f});
  // Until the first touch the score waits below the title.
  score.GetComponent<engine::RectTransform>()->SetAnchoredPosition({0.f, -470.f});
  GameObject& best = UiElement("Best", canvas, {0.5f, 1.f}, {0.f, -590.f}, {800.f, 80.f});
  menu->textBestScore = UiText(best, "BEST: 0", 56.f, {1.f, 1.f, 1.f, 0.85f});

  // The diamonds picked up so far: a gem, and the count to its left.
  GameObject& gem =
      UiElement("DiamondIcon", canvas, {1.f, 1.f}, {-56.f, -240.f}, {60.f, 60.f}, {1.f, 0.5f});
  UiImage(gem, "gem", {0.62f, 0.95f, 1.f, 1.f}, 5.f);
  GameObject& diamonds =
      UiElement("Diamonds", canvas, {1.f, 1.f}, {-132.f, -240.f}, {220.f, 70.f}, {1.f, 0.5f});
  hud.diamondText = UiText(diamonds, "0", 54.f, {0.62f, 0.95f, 1.f, 1.f});
  hud.diamondText->SetAlignment(engine::TextAlignment::Right);

  GameObject& fever = UiElement("Fever", canvas, {0.5f, 1.f}, {0.f, -700.f}, {700.f, 90.f});
  // The fever word's five places wait for their letters (only the non-flat variant lays them).
  hud.feverText =
      UiText(fever, GameManager::isFlatVersion ? "" : ". . . . .", 70.f, {1.f, 0.55f, 0.15f, 1.f});

  // The swipe hint: a hand that sweeps over a double arrow, and a line of text.
  GameObject& tuto = UiElement("Tutorial", canvas, {0.5f, 0.f}, {0.f, 420.f}, {700.f, 360.f});
  menu->tuto = tuto.AddComponent<engine::CanvasGroup>();
  GameObject& arrows = UiElement("Arrows", tuto, {0.5f, 0.5f}, {0.f, 40.f}, {560.f, 90.f});
  colors.uiTutoImages.push_back(UiImage(arrows, "swipe_arrows", white, 6.f));
  GameObject& hand = UiElement("Hand", tuto, {0.5f, 0.5f}, {0.f, -40.f}, {130.f, 150.f});
  colors.uiTutoImages.push_back(UiImage(hand, "hand", white, 6.f));
  GameObject& hint = UiElement("Hint", tuto, {0.5f, 0.5f}, {0.f, -150.f}, {700.f, 70.f});
  UiText(hint, "SWIPE TO MOVE", 52.f, white);
  BuildSettings(canvas, *menu);

  // End-of-run lines in the middle of the screen.
  GameObject& line1 = UiElement("Complete1", canvas, {0.5f, 0.5f}, {0.f, 110.f}, {1000.f, 150.f});
  menu->textComplete1 = UiText(line1, "", 120.f, white);
  GameObject& line2 = UiElement("Complete2", canvas, {0.5f, 0.5f}, {0.f, -40.f}, {1000.f, 120.f});
  menu->textComplete2 = UiText(line2, "", 96.f, {1.f, 0.95f, 0.55f, 1.f});

  // The fade layer covers the whole screen, notch included, and starts opaque.
  GameObject& fade = GameObject::Create("Fade", &canvas.transform());
  auto* fadeRect = fade.AddComponent<engine::RectTransform>();
  fadeRect->SetAnchors({0.f, 0.f}, {1.f, 1.f});
  fadeRect->SetIgnoreSafeArea(true);
  UiImage(fade, "white", {0.04f, 0.04f, 0.08f, 1.f});
  menu->imageFade = fade.AddComponent<engine::CanvasGroup>();
  menu->imageFade->SetAlpha(1.f);
  return hud;
}

// ---- The world ---------------------------------------------------------------------------------

void AssignMaterials(ColorManager& colors) {
  GameAssets& a = GameAssets::Get();
  colors.materialRED = a.ballRED;
  colors.materialGREEN = a.ballGREEN;
  colors.materialBLUE = a.ballBLUE;
  colors.materialBotRED = a.botRED;
  colors.materialBotGREEN = a.botGREEN;
  colors.materialBotBLUE = a.botBLUE;
  colors.materialColorControllerRED = a.pieceRED;
  colors.materialColorControllerGREEN = a.pieceGREEN;
  colors.materialColorControllerBLUE = a.pieceBLUE;
  colors.materialRockRED = a.rockRED;
  colors.materialRockGREEN = a.rockGREEN;
  colors.materialRockBLUE = a.rockBLUE;
  colors.materialWaterRED = a.waterRED;
  colors.materialWaterGREEN = a.waterGREEN;
  colors.materialWaterBLUE = a.waterBLUE;
  colors.spritePerfectMaterial = a.spritePerfect;
  colors.spritePerfectMaterialFEVER = a.spritePerfectFEVER;
  colors.materialTextPlatformSwitcher = a.textPlatformSwitcher;
  colors.materialTextScoreInGame = a.textScoreInGame;
  colors.materialTextUICanvas = a.textUICanvas;
}

struct Ball {
  Player* player = nullptr;
  GameObject* root = nullptr;
};

Ball BuildBall() {
  GameAssets& a = GameAssets::Get();
  GameObject& root = GameObject::Create("Player");
  auto* player = root.AddComponent<Player>();
  GameObject& model = GameObject::Create("Model", &root.transform());
  model.transform().SetLocalScale(engine::Vec3(templates::kBallSize));
  player->m_renderer = model.AddComponent<engine::MeshRenderer>(a.ball, a.ballRED);
  player->m_glowEffect = model.AddComponent<engine::Glow>();
  player->playerModel = &model.transform();

  GameObject& shadow = GameObject::Create("Shadow", &root.transform());
  shadow.transform().SetLocalPosition({0.f, -0.7f, 0.f});
  shadow.transform().SetLocalScale(engine::Vec3(0.5f));
  GameObject& blob = GameObject::Create("Blob", &shadow.transform());
  blob.transform().SetLocalScale(engine::Vec3(2.6f));
  blob.AddComponent<engine::MeshRenderer>(a.disc, a.shadow);
  player->shadow = &shadow.transform();

  GameObject& speed = GameObject::Create("SpeedBurst", &root.transform());
  player->particleExplosionSpeed = &speed;

  // In the race the ball shows its place over it, as every bot does.
  if (GameManager::isRaceMode) {
    auto* ranking = root.AddComponent<Ranking>();
    ranking->playerModel = &model.transform();
    templates::AddPlaceLabel(root, *ranking);
  }
  return {player, &root};
}

void BuildScene() {
  const SceneConfig& config = SceneConfig::Authored();
  GameAssets& a = GameAssets::Get();

  // The hub first: the pool's gates subscribe to its events during the pool's own creation.
  GameObject::Create("EventManager").AddComponent<EventManager>();

  // The pool at the origin, the track parent under it: pieces under the track parent survive
  // scene loads together with the pool.
  GameObject& poolObject = GameObject::Create("Pool");
  GameObject& track = GameObject::Create("Track", &poolObject.transform());
  // In the moving-platform variant swipes move this parent, and the whole track with it.
  track.AddComponent<PlatformController>();
  track.AddComponent<MeshCombiner>();
  auto* pool = poolObject.AddComponent<PoolManager>();
  pool->platformParent = &track.transform();
  pool->platformPrefab = templates::Platform(config);
  pool->platformSwitcherPrefab = templates::Switcher(config);
  pool->textScorePrefab = templates::TextScore();
  pool->explosionParticlePrefab = templates::GateExplosion();

  auto* colors = GameObject::Create("ColorManager").AddComponent<ColorManager>();
  colors->colors = config.palettes;
  AssignMaterials(*colors);

  GameObject::Create("Localization").AddComponent<OvLocalizationManager>();

  // Camera rig: it keeps its height and pitch and follows the ball along z.
  GameObject& cameraObject = GameObject::Create("Main Camera");
  cameraObject.SetTag("MainCamera");
  cameraObject.transform().SetPosition(config.cameraPosition);
  cameraObject.transform().SetEulerAngles({config.cameraPitch, 0.f, 0.f});
  auto* camera = cameraObject.AddComponent<engine::Camera>();
  camera->SetFieldOfView(config.fieldOfView);
  camera->SetMinimumAspect(config.cameraMinimumAspect);
  camera->SetNearClipPlane(config.nearClip);
  camera->SetFarClipPlane(config.farClip);
  cameraObject.AddComponent<CameraMove>();
  auto* fog = cameraObject.AddComponent<engine::Fog>();
  fog->SetStartDistance(config.fogStart);
  fog->SetEndDistance(config.fogEnd);
  fog->SetColor(config.fogColor);
  auto* gradient = cameraObject.AddComponent<engine::BackgroundGradient>();
  gradient->SetTopColor(config.fogColor);
  auto* raceGlow = cameraObject.AddComponent<engine::Glow>();

  GameObject& sun = GameObject::Create("Light");
  sun.transform().SetEulerAngles({50.f, -30.f, 0.f});
  auto* light = sun.AddComponent<engine::Light>();
  light->SetIntensity(1.f);
  light->SetAmbientColor({0.45f, 0.45f, 0.5f, 1.f});

  Ball ball = BuildBall();

  GameObject& aim = GameObject::Create("AimPoint");
  aim.AddComponent<CameraLookAt>()->player = &ball.root->transform();

  Hud hud = BuildHud(*colors);

  GameObject& speedParticle = GameObject::Create("SpeedParticle", &cameraObject.transform());
  speedParticle.transform().SetLocalPosition({0.f, 0.f, 6.f});

  auto* gm = GameObject::Create("GameManager").AddComponent<GameManager>();
  gm->quilloPrefab = templates::Quillo();
  gm->trailPrefab = templates::ComboTrail();
  if (GameManager::isRaceMode) gm->botPrefab = templates::Bot();
  gm->glowEffect = raceGlow;
  gm->m_gradientEffect = gradient;
  gm->speedParticle = &speedParticle;
  gm->diamondText = hud.diamondText;
  gm->feverText = hud.feverText;
  gm->player = ball.player;
  gm->sizeBlock = config.sizeBlock;
  gm->deltaBetweenBlocks = config.deltaBetweenBlocks;
  gm->timeToMaxSpeed = config.timeToMaxSpeed;
  gm->m_fogManager = fog;
  gm->fogColor = config.fogColor;
  gm->backgroundMaterial = a.background;
  gm->rockMaterial = a.rockRED;
  gm->cam = camera;
  gm->doGameOver = config.doGameOver;
  gm->rotationCameraNormal = config.rotationCameraNormal;
  gm->rotationCameraSpeed = config.rotationCameraSpeed;
  gm->posYCameraNormal = config.posYCameraNormal;
  gm->posYCameraSpeed = config.posYCameraSpeed;

  // Device services: the bridge keeps itself across loads; reminders are rescheduled per load.
  auto* bridge = GameObject::Create("ZintaraHelper").AddComponent<ZintaraHelper>();
  bridge->analyticsTemplate = engine::Template([](engine::Transform* parent) -> GameObject& {
    return GameObject::Create("AnalyticsPack", parent);
  });
  GameObject::Create("NotificationHelper").AddComponent<NotificationHelper>();
}

}  // namespace

void GameScene::Register() {
  engine::World::Current().scenes().RegisterScene(kName, &BuildScene);
}

void GameScene::Load() {
  Register();
  engine::World::Current().scenes().LoadScene(kName);
}

}  // namespace game
