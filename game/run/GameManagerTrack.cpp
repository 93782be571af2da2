// GameManager: track generation — the size of a level, and the fill that lays gates and rows of
// platforms ahead of the ball, with their colours, gaps, lowered pads and items.
#include <algorithm>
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
#include "game/track/Platform.h"
#include "game/track/PoolManager.h"
#include "game/track/Switcher.h"

namespace game {

namespace {

float R(float a, float b) {
  return Util::GetRandomNumber(a, b);
}

bool Contains(const std::vector<COLOR>& list, COLOR c) {
  return std::find(list.begin(), list.end(), c) != list.end();
}

}  // namespace

// ---- Level size
// ---------------------------------------------------------------------------------- 64-bit
// intermediates: 5·L + 10 passes the int range from L = 429496729 on, while both results stay small
// (numOfSwitcher is about 0.92·L, numBetweenSwitcher settles at 5), so no cap is needed.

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

// ---- The fill
// ------------------------------------------------------------------------------------ The row and
// gate counts saturate: a level in the hundreds of millions has more rows (5·L + 10) than an int
// holds, so no count may wrap, even though no run lasts long enough to get there.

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

    // Enough track once some gate lies more than 80 units ahead of the ball.
    const float ballZ = BallZ();
    for (Switcher* gate : pool->platformSwitchers) {
      if (gate && gate->gameObject().activeInHierarchy() &&
          gate->transform().position().z > ballZ + 80.f)
        return;
    }
  }
}

// ---- Gates
// ---------------------------------------------------------------------------------------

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

// ---- Rows
// ----------------------------------------------------------------------------------------

void GameManager::SpawnPlatforms() {
  PoolManager* pool = PoolManager::instance.get();
  Switcher* g = lastSwitcher;
  if (!pool || !g) return;  // rows always follow a gate

  engine::Random& random = engine::World::Current().services().random();
  const int D = isFlatVersion ? SafeLevel() : level;
  const float Df = static_cast<float>(D);
  const COLOR G = g->m_color;
  const COLOR ball = player ? player->color() : G;
  const float d = RowPitch();

  // Candidate colours: the ball's own and the two others, in random order.
  OvUtils::Shuffle(colors);
  currentListColor = {ball};
  while (currentListColor.size() < 3 && !colors.empty()) {
    const COLOR c = colors[0];
    if (!Contains(currentListColor, c) && c != ball) currentListColor.push_back(c);
    OvUtils::Shuffle(colors);
    OvUtils::Shuffle(currentListColor);
  }
  OvUtils::Shuffle(currentListColor);

  OvUtils::Shuffle(randomPlat);
  alreadySpawnItem = false;

  const std::vector<int> lanes = randomPlat;
  for (const int lane : lanes) {
    COLOR colour = G;
    if (!currentListColor.empty()) {
      index = random.Range(0, static_cast<int>(currentListColor.size()));
      colour = currentListColor[static_cast<std::size_t>(index)];
      currentListColor.erase(currentListColor.begin() + index);
    }
    canSpawn = true;

    // How often the other colours leave a gap, and how often they turn into the gate's colour.
    if (D == 1) {
      if (colour != G) canSpawn = R(0.f, 100.f) < 80.f;
      colour = G;
    } else if (D == 2) {
      if (colour != G) canSpawn = R(0.f, 100.f) < 65.f;
      colour = G;
    } else {
      // Float arithmetic: 5·D must not overflow for the largest stored level.
      if (colour != G) canSpawn = R(0.f, 100.f) > std::max(10.f, 65.f - 5.f * Df);
      if (D >= 3 && R(0.f, 100.f) < 200.f / Df) colour = G;
    }

    // The first row after a gate is (mostly) the gate's colour.
    if (justSpawnSwitcher) {
      if (D <= 4) {
        colour = G;
      } else if (R(0.f, 100.f) > 10.f * static_cast<float>(level) - 10.f) {
        colour = G;
      }
    }

    Platform* p = pool->SpawnPlatform();
    if (!p) continue;
    p->mySwitcher = g;
    p->DOKillRenderer();
    engine::DOKill(p->transform());

    p->transform().SetLocalPosition(
        engine::Vec3(d * static_cast<float>(lane), 0.f, d * static_cast<float>(count)));
    p->color(colour);
    p->PlayerColorForward = G;

    p->gameObject().SetActive(true);
    p->m_rendererEnabled(true);
    p->canEnablePerfectSprite = false;
    p->canEnableDiamond = false;
    p->canEnableFever = false;

    if (count % 20 == 1 || g->listPlatforms.size() < 3) canSpawn = true;
    const float z = p->transform().localPosition().z;
    const bool visible = justSpawnSwitcher || z < 10.f || canSpawn;
    canSpawn = visible;
    p->m_rendererEnabled(visible);

    p->InitPlatform();
    g->listPlatforms.push_back(p);

    // At most one item per row, only on a shown pad of the gate's colour, never on a first row.
    if (canSpawn && p->m_color == G && !justSpawnSwitcher && !alreadySpawnItem) {
      const float perfectBase =
          isFlatVersion ? 2.f * static_cast<float>(NUMBER_OF_LOSE) + 40.f : 10.f;
      if (R(0.f, 100.f) < perfectBase + (z - lastPerfectSpritePosition)) {
        p->canEnablePerfectSprite = true;
        alreadySpawnItem = true;
        lastPerfectSpritePosition = z;
      } else if (R(0.f, 100.f) < (z - lastDiamondPosition) + 40.f) {
        p->canEnableDiamond = true;
        alreadySpawnItem = true;
        lastDiamondPosition = z;
      } else if (!isFlatVersion && !isFeverMode) {
        if (z - lastFeverPosition > 40.f && R(0.f, 100.f) < 30.f) {
          p->canEnableFever = true;
          alreadySpawnItem = true;
          lastFeverPosition = z;
        }
      }
    }

    if (isFeverMode) lastFeverPosition = z;
    // Sections after the first wait below the track until the ball reaches their gate.
    if (level > 1 && p->m_color == G && !isFlatVersion) {
      engine::Vec3 lp = p->transform().localPosition();
      lp.y -= 10.f;
      p->transform().SetLocalPosition(lp);
    }
  }

  // The first row of a section is all of the gate's colour (heights stay as laid).
  if (g->listPlatforms.size() <= 4) {
    for (std::size_t i = 0; i < 3 && i < g->listPlatforms.size(); ++i)
      g->listPlatforms[i]->color(G);
  }

  if (Trace::enabled() && g->listPlatforms.size() >= 3)
    runtrace::Row({g->listPlatforms.end() - 3, g->listPlatforms.end()}, G);
  count = SaturatingIncrement(count);
  justSpawnSwitcher = false;
}

}  // namespace game
