// GameManager: track generation — the size of a level, and the fill that lays gates and rows of
// platforms ahead of the ball, with their colours, gaps, lowered pads and items.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/World.h"
#include "engine/scene/GameObject.h"
#include "engine/services/Services.h"
#include "engine/tween/TransformTweens.h"
#include "game/actors/Player.h"
#include "game/persistence/OvUtils.h"
#include "game/persistence/Util.h"
#include "game/run/GameManager.h"

#include "game/core/Saturating.h"
#include "game/core/Trace.h"
#include "game/run/RunTrace.h"
#include "game/run/SectionHeight.h"
#include "game/track/Platform.h"
#include "game/track/PoolManager.h"
#include "game/track/Switcher.h"

namespace game {

namespace {

// The row generator's rules. Chances are in percent, against a draw from 0 to 100; distances are
// world units along the track. "Level" is the stored level in the flat variant and the gate count
// otherwise (TrackLevel).
constexpr float kHundredPercent = 100.f;
constexpr std::size_t kPadsPerRow = 3;
// Levels 1 and 2 lay only the gate's colour: a pad drawn in another colour is shown with this
// chance and is a gap otherwise.
constexpr float kLevel1OtherPadShownChance = 80.f;
constexpr float kLevel2OtherPadShownChance = 65.f;
// From level 3 a pad of another colour is a gap with chance 65 - 5 per level, at least 10 ...
constexpr float kGapChanceBase = 65.f;
constexpr float kGapChancePerLevel = 5.f;
constexpr float kGapChanceFloor = 10.f;
// ... and any pad takes the gate's colour with chance 200 / level.
constexpr float kGateColourChanceTimesLevel = 200.f;
// The first row after a gate is all the gate's colour up to level 4; later, each of its pads keeps
// its drawn colour with chance 10 per gate laid, less 10.
constexpr int kFirstRowAllGateColourUpToLevel = 4;
constexpr float kFirstRowMixedChancePerGate = 10.f;
// A section that holds at most this many pads has laid only its first row.
constexpr std::size_t kFirstRowOnlyUpToPads = 4;
// Rows laid whole, without gaps: every twentieth, and those nearer the start than this.
constexpr int kWholeRowEvery = 20;
constexpr float kWholeRowsUpToZ = 10.f;
// Item chances at the last item of the kind: the perfect mark (flat variant: 40, plus 2 per lost
// run; otherwise 10), the diamond, and the fever letter, which needs 40 units since the last one.
constexpr float kFlatPerfectChance = 40.f;
constexpr float kPerfectChancePerLoss = 2.f;
constexpr float kPerfectChance = 10.f;
constexpr float kDiamondChance = 40.f;
constexpr float kFeverLetterSpacing = 40.f;
constexpr float kFeverLetterChance = 30.f;

float DrawPercent() {
  return Util::GetRandomNumber(0.f, kHundredPercent);
}

bool Contains(const std::vector<COLOR>& list, COLOR c) {
  return std::find(list.begin(), list.end(), c) != list.end();
}

}  // namespace

// ---- Level size ---------------------------------------------------------------------------------
// 64-bit intermediates: 5·L + 10 passes the int range from L = 429496729 on, while both results
// stay small (numOfSwitcher is about 0.92·L, numBetweenSwitcher settles at 5), so no cap is needed.

int GameManager::NumOfSwitcherForLevel(int L) {
  const std::int64_t l = std::max(1, L);
  return static_cast<int>(l / 5 + l / 2 + l / 10 + l / 15 + l / 20 + 1);
}

int GameManager::NumBetweenSwitcherForLevel(int L) {
  const std::int64_t l = std::max(1, L);
  return static_cast<int>((5 * l + 10) / NumOfSwitcherForLevel(L));
}

int GameManager::numOfSwitcher() const {
  return NumOfSwitcherForLevel(SafeLevel());
}

int GameManager::numBetweenSwitcher() const {
  return NumBetweenSwitcherForLevel(SafeLevel());
}

// ---- The fill -----------------------------------------------------------------------------------
// The row and gate counts saturate: a level in the hundreds of millions has more rows (5·L + 10)
// than an int holds, so no count may wrap, even though no run lasts long enough to get there.

void GameManager::OnDespawnPlatform() {
  PoolManager* pool = PoolManager::instance.get();
  if (!pool) return;
  for (;;) {
    const int nb = numBetweenSwitcher();
    countDespawn = SaturatingIncrement(countDespawn);

    bool layRow = false;
    if (count % nb != 0) {
      // A platform row is due: one every third pass.
      layRow = countDespawn % 3 == 0;
    } else {
      // A gate is due.
      if (lastSwitcher && lastSwitcher->isEndPlatform()) return;
      Switcher* s = SpawnSwitcher();
      if (!s) return;
      if (countSwitcher == numOfSwitcher() + 1) {
        s->SetAsLast();
        targetPosZ = s->transform().position().z;
      } else {
        s->SetNormal();
      }
      countDespawn = 0;
      layRow = true;
    }

    if (layRow) {
      if (lastSwitcher && lastSwitcher->isEndPlatform()) return;
      SpawnPlatforms();
    }

    // Enough track once some gate lies more than kTrackAhead units ahead of the ball.
    const float ballZ = BallZ();
    for (Switcher* gate : pool->platformSwitchers) {
      if (gate && gate->gameObject().activeInHierarchy() &&
          gate->transform().position().z > ballZ + kTrackAhead)
        return;
    }
  }
}

// ---- What a run has out at once -----------------------------------------------------------------
// Every retired pad asks the fill for one pass, and a pass lays a row every third time or a gate
// with its first row. A section of nb rows (its gate's included) gives 3(nb - 1) pads back to the
// fill but takes only 3nb - 5 passes to lay, so while the ball runs the track ahead of it grows:
// by 2 / (3nb - 3) of what is still to be laid, until the finish is laid. Widest reach, in rows:
// the start (a gate kTrackAhead ahead and the section it opens) plus that growth, plus one.

PoolManager::Pieces GameManager::PiecesOutAtOnce() const {
  const std::int64_t nb = std::max(2, numBetweenSwitcher());
  const std::int64_t sections = static_cast<std::int64_t>(numOfSwitcher()) + 1;  // gates laid
  const float pitch = RowPitch() > 0.f ? RowPitch() : 1.f;
  const auto rows = [pitch](float distance) {
    return static_cast<std::int64_t>(std::ceil(distance / pitch));
  };
  const std::int64_t levelRows = sections * nb;
  const std::int64_t start = rows(kTrackAhead) + nb;
  const std::int64_t toLay = std::max<std::int64_t>(0, levelRows - start);
  const std::int64_t lead =
      std::min(levelRows, start + (2 * toLay + 3 * nb - 4) / (3 * nb - 3)) + 1;
  const auto over = [](std::int64_t a, std::int64_t b) { return (a + b - 1) / b; };

  // Caps on what a huge stored level would make; past them the pool takes more during a run, as
  // it always could. The track's pieces fit up to about level 300, the explosions up to 140.
  constexpr std::int64_t kMostPlatforms = 640, kMostSwitchers = 64, kMostExplosions = 128;
  PoolManager::Pieces p;
  // Gates from kRetireDistance behind the ball to the end of the lead.
  p.switchers = static_cast<int>(
      std::min({sections, over(rows(Switcher::kRetireDistance) + lead, nb) + 1, kMostSwitchers}));
  // Three platforms on every row but the gates', from kDespawnDistance behind to the lead.
  p.platforms = static_cast<int>(
      std::min(over(3 * (nb - 1) * (rows(ColorController::kDespawnDistance) + 1 + lead), nb),
               kMostPlatforms));
  // One explosion per gate landed on (all but the first): they stay out until the next load.
  p.explosions = static_cast<int>(std::min(sections - 1, kMostExplosions));
  return p;
}

// ---- Gates --------------------------------------------------------------------------------------

Switcher* GameManager::SpawnSwitcher() {
  PoolManager* pool = PoolManager::instance.get();
  if (!pool) return nullptr;

  OvUtils::Shuffle(colors);
  currentListColor = {};
  for (std::size_t i = 0; i < 3 && i < colors.size(); ++i) {
    currentListColor.push_back(colors[i]);
    OvUtils::Shuffle(currentListColor);
  }
  OvUtils::Shuffle(currentListColor);

  // Never the colour the ball already carries into this gate.
  const COLOR previous = lastSwitcher ? lastSwitcher->m_color : (player ? player->color() : RED);
  if (auto it = std::find(currentListColor.begin(), currentListColor.end(), previous);
      it != currentListColor.end())
    currentListColor.erase(it);

  Switcher* s = pool->SpawnSwitcher();
  if (!s) return nullptr;
  if (!startSwicther) startSwicther = s;

  s->gameObject().SetActive(true);
  s->transform().SetLocalPosition(engine::Vec3(0.f, 0.f, RowPitch() * static_cast<float>(count)));
  if (!currentListColor.empty()) s->color(currentListColor.front());

  level = SaturatingIncrement(level);
  count = SaturatingIncrement(count);
  s->switcherBeforeMe = lastSwitcher;
  lastSwitcher = s;
  s->listPlatforms.clear();
  s->listPlatforms = {};

  justSpawnSwitcher = true;
  countSwitcher = SaturatingIncrement(countSwitcher);
  return s;
}

// ---- Rows ---------------------------------------------------------------------------------------

void GameManager::SpawnPlatforms() {
  PoolManager* pool = PoolManager::instance.get();
  Switcher* g = lastSwitcher;
  if (!pool || !g) return;  // rows always follow a gate

  const COLOR gate = g->m_color;
  ShuffleRowColours(player ? player->color() : gate);
  OvUtils::Shuffle(randomPlat);
  alreadySpawnItem = false;

  for (std::size_t i = 0; i < randomPlat.size(); ++i) {
    const int lane = randomPlat[i];
    const COLOR colour = DrawPadColour(gate);
    Platform* p = pool->SpawnPlatform();
    if (!p) continue;
    LayPad(*p, *g, lane, colour);
    const float z = p->transform().localPosition().z;
    // At most one item per row, only on a shown pad of the gate's colour, never on a first row.
    if (canSpawn && p->m_color == gate && !justSpawnSwitcher && !alreadySpawnItem) DrawItem(*p, z);
    if (isFeverMode) lastFeverPosition = z;
    // Sections after the first wait below the track until the ball reaches their gate.
    if (level > 1 && p->m_color == gate && !isFlatVersion) {
      engine::Vec3 lp = p->transform().localPosition();
      lp.y -= kSunkenSectionDepth;
      p->transform().SetLocalPosition(lp);
    }
  }
  FinishRow(*g);
}

void GameManager::ShuffleRowColours(COLOR ball) {
  // Candidate colours: the ball's own and the two others, in random order.
  OvUtils::Shuffle(colors);
  currentListColor = {ball};
  while (currentListColor.size() < kPadsPerRow && !colors.empty()) {
    const COLOR c = colors[0];
    if (!Contains(currentListColor, c) && c != ball) currentListColor.push_back(c);
    OvUtils::Shuffle(colors);
    OvUtils::Shuffle(currentListColor);
  }
  OvUtils::Shuffle(currentListColor);
}

COLOR GameManager::DrawPadColour(COLOR gate) {
  COLOR colour = gate;
  if (!currentListColor.empty()) {
    index = world().services().random().Range(0, static_cast<int>(currentListColor.size()));
    colour = currentListColor[static_cast<std::size_t>(index)];
    currentListColor.erase(currentListColor.begin() + index);
  }
  canSpawn = true;
  colour = ApplyGapAndTint(colour, gate);

  // The first row after a gate is (mostly) the gate's colour.
  if (justSpawnSwitcher) {
    if (TrackLevel() <= kFirstRowAllGateColourUpToLevel) {
      colour = gate;
    } else if (DrawPercent() > kFirstRowMixedChancePerGate * static_cast<float>(level) -
                                   kFirstRowMixedChancePerGate) {
      colour = gate;
    }
  }
  return colour;
}

COLOR GameManager::ApplyGapAndTint(COLOR colour, COLOR gate) {
  // How often the other colours leave a gap, and how often they turn into the gate's colour.
  const int L = TrackLevel();
  if (L == 1 || L == 2) {
    const float shown = L == 1 ? kLevel1OtherPadShownChance : kLevel2OtherPadShownChance;
    if (colour != gate) canSpawn = DrawPercent() < shown;
    return gate;
  }
  // Float arithmetic: 5·L must not overflow for the largest stored level.
  const float Lf = static_cast<float>(L);
  if (colour != gate)
    canSpawn = DrawPercent() > std::max(kGapChanceFloor, kGapChanceBase - kGapChancePerLevel * Lf);
  if (L >= 3 && DrawPercent() < kGateColourChanceTimesLevel / Lf) colour = gate;
  return colour;
}

void GameManager::LayPad(Platform& p, Switcher& g, int lane, COLOR colour) {
  const float d = RowPitch();
  p.mySwitcher = &g;
  p.DOKillRenderer();
  engine::DOKill(p.transform());

  p.transform().SetLocalPosition(
      engine::Vec3(d * static_cast<float>(lane), 0.f, d * static_cast<float>(count)));
  p.color(colour);
  p.PlayerColorForward = g.m_color;

  p.gameObject().SetActive(true);
  p.m_rendererEnabled(true);
  p.canEnablePerfectSprite = false;
  p.canEnableDiamond = false;
  p.canEnableFever = false;

  // Every twentieth row, a section's first row and the rows near the start are laid whole.
  if (count % kWholeRowEvery == 1 || g.listPlatforms.size() < kPadsPerRow) canSpawn = true;
  const float z = p.transform().localPosition().z;
  const bool visible = justSpawnSwitcher || z < kWholeRowsUpToZ || canSpawn;
  canSpawn = visible;
  p.m_rendererEnabled(visible);

  p.InitPlatform();
  g.listPlatforms.push_back(&p);
}

void GameManager::DrawItem(Platform& p, float z) {
  // The chance of each item grows by one percent per world unit since the last one of its kind.
  const float perfectBase =
      isFlatVersion
          ? kPerfectChancePerLoss * static_cast<float>(NUMBER_OF_LOSE) + kFlatPerfectChance
          : kPerfectChance;
  if (DrawPercent() < perfectBase + (z - lastPerfectSpritePosition)) {
    p.canEnablePerfectSprite = true;
    alreadySpawnItem = true;
    lastPerfectSpritePosition = z;
  } else if (DrawPercent() < (z - lastDiamondPosition) + kDiamondChance) {
    p.canEnableDiamond = true;
    alreadySpawnItem = true;
    lastDiamondPosition = z;
  } else if (!isFlatVersion && !isFeverMode) {
    if (z - lastFeverPosition > kFeverLetterSpacing && DrawPercent() < kFeverLetterChance) {
      p.canEnableFever = true;
      alreadySpawnItem = true;
      lastFeverPosition = z;
    }
  }
}

void GameManager::FinishRow(Switcher& g) {
  // The first row of a section is all of the gate's colour (heights stay as laid).
  std::vector<Platform*>& pads = g.listPlatforms;
  if (pads.size() <= kFirstRowOnlyUpToPads) {
    for (std::size_t i = 0; i < kPadsPerRow && i < pads.size(); ++i) pads[i]->color(g.m_color);
  }

  if (Trace::enabled() && pads.size() >= kPadsPerRow)
    runtrace::Row({pads.end() - kPadsPerRow, pads.end()}, g.m_color);
  count = SaturatingIncrement(count);
  justSpawnSwitcher = false;
}

int GameManager::TrackLevel() const {
  return isFlatVersion ? SafeLevel() : level;
}

}  // namespace game
