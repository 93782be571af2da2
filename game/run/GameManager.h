// GameManager: the run controller — prepares one run, lays the track ahead of the ball, keeps the
// beat, turns swipes into steering, counts combos, points and diamonds, tints the environment and
// ends and reloads the run.
#pragma once

#include <limits>
#include <string>
#include <vector>

#include "engine/core/Shared.h"
#include "engine/math/Math.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Template.h"
#include "engine/tween/TweenHandle.h"
#include "game/core/COLOR.h"
#include "game/run/Variant.h"
#include "game/track/PoolManager.h"

#ifndef PRISMHOP_FLAT
#define PRISMHOP_FLAT 1
#endif
#ifndef PRISMHOP_RACE
#define PRISMHOP_RACE 0
#endif
#ifndef PRISMHOP_MOVE_PLATFORM
#define PRISMHOP_MOVE_PLATFORM 0
#endif

namespace engine {
class BackgroundGradient;
class Camera;
class Fog;
class Glow;
class Material;
class TextLabel;
}  // namespace engine

namespace game {

class Bot;
class Platform;
class Player;
class Ranking;
class Switcher;

class GameManager : public engine::Component {
  PRISMHOP_COMPONENT(GameManager, engine::Component);

 public:
  // ---- Variant switches (plain settings; only ResetStatics writes them back) -------------------
  static inline bool isFlatVersion = PRISMHOP_FLAT;
  static inline bool isRaceMode = PRISMHOP_RACE;
  static inline bool isMovePlatformMode = PRISMHOP_MOVE_PLATFORM;
  // The newest run controller; reads null once its scene is gone.
  static inline engine::Ref<GameManager> instance;
  // The run controller updates before every other component of the scene (see Awake).
  static constexpr int kBeatUpdateOrder = -100;

  // ---- Fields, in the order the scene knows them ----------------------------------------------
  engine::Template quilloPrefab;  // the SDK's scene object, cloned once per process
  engine::Template poolPREFAB;    // kept for the scene; nothing reads it
  int count = 0;                  // next row to lay (a gate takes a row of its own)
  int CURRENT_LEVEL = 1;          // level being played, 1-based
  int level = 0;                  // gates laid so far in this run; reported to the SDK
  int currentLevel = 0;           // nothing reads it
  engine::Ref<engine::Glow> glowEffect;
  engine::Template trailPrefab;
  std::vector<engine::Ref<engine::GameObject>> trails;  // trails hung on the ball by combos
  engine::Ref<engine::BackgroundGradient> m_gradientEffect;
  int comboCount = 0;
  engine::Ref<engine::GameObject> speedParticle;
  int NUMBER_OF_LOSE = 0;
  engine::Template botPrefab;
  int numOfRacer = 1;
  std::vector<Ranking*> rankings;
  std::vector<Bot*> listBots;
  Switcher* startSwicther = nullptr;  // first gate of the run (pooled: never destroyed)
  engine::Ref<engine::TextLabel> diamondText;
  engine::Ref<engine::TextLabel> feverText;
  float timeToMaxSpeed = 100.f;
  float m_speedBounceInSecondes_default = 0.f;
  float m_speedBounceInSecondes_max = 0.f;
  float speedBounceInSeconds = 0.5f;
  engine::Ref<Player> player;
  std::vector<COLOR> colors{RED, BLUE, GREEN};
  float sizeBlock = 3.f;
  float deltaBetweenBlocks = 0.1f;
  std::vector<COLOR> currentListColor;
  bool isGameOver = false;
  int m_diamondCount = 0;
  engine::Color textScoreColore{0.5f, 0.5f, 0.5f, 1.f};  // nothing reads it
  std::vector<std::string> perfectMessages{"great",     "wonderful",   "awesome",   "perfect",
                                           "gorgeous",  "terrific",    "marvelous", "fabulous",
                                           "fantastic", "spectacular", "splendid"};
  float width = 0.f;       // screen width in inches
  float ratioWidth = 0.f;  // swipe gain, 2..4
  int perfectMessageCount = 0;
  engine::Vec2 startPosition{0.f, 0.f};
  float zDist = 10.f;
  engine::Ref<engine::Fog> m_fogManager;
  engine::Color fogColor{0.5f, 0.5f, 0.5f, 1.f};
  engine::Shared<engine::Material> backgroundMaterial;
  engine::Shared<engine::Material> rockMaterial;  // nothing reads it
  engine::Ref<engine::Camera> cam;
  float ratioScreenToWorldX = 0.f;
  engine::Vec3 deltaPosition{0.f, 0.f, 0.f};
  bool gameIsStarted = false;
  int countDespawn = 0;
  bool justSpawnSwitcher = false;
  int countSwitcher = 0;
  std::vector<Switcher*> listSwitcher;
  float targetPosZ = std::numeric_limits<float>::infinity();  // until the finish gate is known
  Switcher* lastSwitcher = nullptr;
  bool canEnablePerfectSprite = false;
  bool canSpawn = false;
  int index = 0;
  bool canEnableDiamond = false;  // nothing reads it
  bool alreadySpawnItem = false;
  float lastFeverPosition = 20.f;
  float lastPerfectSpritePosition = 5.f;
  float lastDiamondPosition = 5.f;
  std::vector<int> random3{1, 2, 3};  // nothing reads it
  std::vector<int> randomPlat{-1, 0, 1};
  engine::Vec3 touchPosition{0.f, 0.f, 0.f};  // nothing reads it
  bool isGameOverRace = false;
  bool raceIsDone = false;
  bool doGameOver = false;
  engine::TweenHandle tweenerCombo;
  engine::TweenHandle _tweenerCombo;
  float rotationCameraNormal = 39.19f;
  float rotationCameraSpeed = 26.76f;
  float posYCameraNormal = 10.29f;
  float posYCameraSpeed = 7.53f;
  float camFieldOfViewTargetNormal = 80.f;
  float camFieldOfViewTargetMax = 95.f;
  float delay = 1.f;
  int feverCount = 0;
  bool isFeverMode = false;
  float feverModeTime = 10.f;  // nothing reads it

  // ---- Lifecycle -------------------------------------------------------------------------------
  void Awake() override;      // prepares the run
  void Start() override;      // starts StartRun()
  void Update() override;     // progress bar and beat
  void OnDestroy() override;  // teardown: fever listener off, time scale back to 1
  // Lays out the run and waits for the first swipe.
  engine::Routine StartRun();
  void StartTheGame();
  void OnSuccess();
  void GameOverWrongColor(Platform* p);
  void GameOverFall();
  void DOGameOver();
  engine::Routine ReloadScene();
  // A number as the SDK wants it: at least five digits, leading zeros ("00004", "123456").
  static std::string FormatLevel(int value);

  // ---- Beat and steering -----------------------------------------------------------------------
  // The level's start and end beat, stored into the m_ fields as they are read.
  float speedBounceInSecondes_default();
  float speedBounceInSecondes_max();
  // Current beat over the level's start beat: 1 at the start, falling as the ball speeds up.
  float ratioSpeed();
  void DOSpeedBounce();
  void ScreenInch();
  void OnSwipeStart(engine::Vec2 position);
  void OnSwipe(engine::Vec2 position);
  void OnSwipeEnd(engine::Vec2 position);

  // Beat formulas for level L (also used before any run controller exists).
  static float DefaultBounceForLevel(int L);
  static float MaxBounceForLevel(int L);
  // Swipe gain for a screen of this many pixels at this density; 4 when either is unusable.
  static float RatioWidthFor(float pixelWidth, float dpi);

  // ---- Track -----------------------------------------------------------------------------------
  // The fill keeps laying until some gate lies this far ahead of the ball (world units).
  static constexpr float kTrackAhead = 80.f;
  // Gates after the first one, and rows per section, for the current level.
  int numOfSwitcher() const;
  int numBetweenSwitcher() const;
  static int NumOfSwitcherForLevel(int L);
  static int NumBetweenSwitcherForLevel(int L);
  Switcher* SpawnSwitcher();
  void SpawnPlatforms();
  // The fill: lays rows and gates until a gate lies far enough ahead of the ball.
  void OnDespawnPlatform();
  // The most platforms, gates and gate explosions a run of the current level has out at once, so
  // that the pool can hold them from the start.
  PoolManager::Pieces PiecesOutAtOnce() const;
  // The combo trails a run of the current level makes up front (a combo longer than that makes
  // more during the run).
  int ComboTrailsToBuild() const;

  // ---- Combo, points, diamonds -----------------------------------------------------------------
  void OnCombo();
  void OnMissCombo();
  int AddPoint();
  int AddDiamond();
  int diamondCount() const;
  void diamondCount(int value);
  std::string GetPerfectMessage();

  // ---- Fever (non-flat variant) ----------------------------------------------------------------
  std::string GetFeverLeter() const;
  void ADDFever();
  void DOFeverMode();
  void DOEndFeverMode();

  // ---- Race
  // -------------------------------------------------------------------------------------- Places
  // of the racers, refreshed at every hop; outside the race variant and once the level is completed
  // it does nothing.
  void ONBOUNCE();
  // The ball's place as its label last showed it (0 outside the race).
  int PlayerRank() const;
  // The bots a race of level L clones: 3, 7, 11, 15, then 19 from level 5 on.
  static int BotsForLevel(int L);

  // ---- Environment colour ----------------------------------------------------------------------
  void SetEnvironnementColor(engine::Color colorFrom, COLOR COLOR_TO, float duration);
  void DOBackgroundColorAnim(Switcher* switcher);

  static void ResetStatics();
  // The switches a program chose at start-up, set before its first scene load.
  static void UseVariant(const Variant& variant);
  static Variant CurrentVariant();
  // Whether the live run controller is in fever mode (false without one).
  static bool FeverModeOn() { return instance && instance->isFeverMode; }

 private:
  // CURRENT_LEVEL as the formulas read it: never below 1.
  int SafeLevel() const;
  void RemoveSwipeHandlers();
  // World z of the ball (0 without a ball).
  float BallZ() const;
  // Steps 5 and 6 of the end paths: the camera shake, and what to do when there is no camera.
  engine::TweenHandle ShakeCamera();
  float RowPitch() const { return sizeBlock + deltaBetweenBlocks; }

  // OnCombo's steps: a trail on the ball per combo step, and the race variant's speed burst, which
  // eases back once it peaks.
  void AttachComboTrail();
  // Combo trails are pooled per run: built asleep with the scene, woken on the ball by a combo
  // step, and put back when the combo breaks, at the start of the next frame — a broken combo's
  // trails are still drawn in the frame that broke it, as destroyed ones would have been.
  void BuildComboTrails(int trailsToBuild);
  void PutBackComboTrails();
  void StartSpeedBurst();
  // The music steps with the ball's bounces from the first swipe on: its tempo is the beat's.
  void PlayMusicStep();
  // The race's creation steps: the camera's race pose, the bots cloned, their start rows and
  // catch-up draws.
  void FrameTheRace();
  void CloneBots();
  void SetUpBots();
  // A missed perfect: each bot near the ball may surge.
  void BoostBotsNearTheBall();
  // Ascending forward position of the two racers' models: -1, 0 or 1.
  static int DORanking(const Ranking* c1, const Ranking* c2);
  void EaseBackFromSpeedBurst();
  // SpawnPlatforms' steps: the row's candidate colours, each pad's colour and whether it shows,
  // the pad laid in its lane, the item it may carry, and the row's end.
  void ShuffleRowColours(COLOR ball);
  COLOR DrawPadColour(COLOR gate);
  COLOR ApplyGapAndTint(COLOR colour, COLOR gate);
  void LayPad(Platform& p, Switcher& g, int lane, COLOR colour);
  void DrawItem(Platform& p, float z);
  void FinishRow(Switcher& g);
  // The level the track's rules read: the stored level in the flat variant, the gate count
  // otherwise.
  int TrackLevel() const;

  std::vector<engine::Ref<engine::GameObject>> spareTrails_;        // asleep, at the top level
  std::vector<engine::Ref<engine::GameObject>> brokenComboTrails_;  // back at the next frame
  int musicStep_ = 0;
};

}  // namespace game
