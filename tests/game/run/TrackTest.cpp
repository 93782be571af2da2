// Track generation on a real pool: the layout of a level, the colour and gap rules per row, items,
// lowered sections, the pacing of the fill and where it stops.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>
#include <tuple>
#include <vector>

#include "RunFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "game/persistence/OvUtils.h"
#include "game/persistence/ProgressKeys.h"

namespace game {
namespace {

constexpr float kPitch = 4.f;

class TrackTest : public testing::RunFixture {
 protected:
  void Seed(std::uint32_t seed) {
    world().services().random().Seed(seed);
    OvUtils::rng->Seed(seed * 7919u + 1u);
  }
  void StartLevel(int level) {
    prefs().SetInt(ProgressKeys::kCurrentLevel, level);
    Load();
    Step();  // the start routine lays the first gate and the first stretch
  }
  // The gates of the run in laying order (each one's predecessor is the one before).
  std::vector<Switcher*> Gates() {
    std::vector<Switcher*> out;
    for (Switcher* s = gm->lastSwitcher; s; s = s->switcherBeforeMe) out.insert(out.begin(), s);
    return out;
  }
  static int RowOf(const engine::Transform& t) {
    return static_cast<int>(std::lround(t.localPosition().z / kPitch));
  }
};

TEST_F(TrackTest, LevelOneIsLaidWholeUpToItsFinish) {
  StartLevel(1);
  const std::vector<Switcher*> gates = Gates();
  ASSERT_EQ(gates.size(), 2u);
  Switcher* first = gates[0];
  Switcher* finish = gates[1];
  EXPECT_EQ(first, gm->startSwicther);
  EXPECT_EQ(RowOf(first->transform()), 0);
  EXPECT_EQ(RowOf(finish->transform()), 15);
  EXPECT_FALSE(first->isEndPlatform());
  EXPECT_TRUE(finish->isEndPlatform());
  EXPECT_NE(finish->m_color, first->m_color);
  EXPECT_FLOAT_EQ(gm->targetPosZ, 60.f);
  EXPECT_EQ(gm->count, 16);
  EXPECT_EQ(gm->countSwitcher, 2);
  EXPECT_EQ(gm->level, 2);

  // 14 rows of three pads, all of the first gate's colour; rows 1 and 2 have no gaps.
  ASSERT_EQ(first->listPlatforms.size(), 42u);
  EXPECT_TRUE(finish->listPlatforms.empty());
  for (std::size_t i = 0; i < first->listPlatforms.size(); ++i) {
    Platform* p = first->listPlatforms[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(RowOf(p->transform()), static_cast<int>(i / 3) + 1);
    EXPECT_EQ(p->m_color, first->m_color);
    EXPECT_EQ(p->PlayerColorForward, first->m_color);
    EXPECT_EQ(p->mySwitcher, first);
    EXPECT_FLOAT_EQ(p->transform().localPosition().y, 0.f);
    if (i < 6) {
      EXPECT_TRUE(p->m_rendererEnabled());
    }
  }

  // While the finish stands, retirements lay nothing more.
  const std::size_t active = ActivePlatforms().size();
  player->transform().SetPosition({0.f, 0.f, 56.f});
  for (int i = 0; i < 30; ++i) gm->OnDespawnPlatform();
  EXPECT_EQ(gm->count, 16);
  EXPECT_EQ(ActivePlatforms().size(), active);
  EXPECT_EQ(ActiveGates().size(), 2u);
}

TEST_F(TrackTest, OneRowEveryThirdRetirementWhileAGateLiesFarAhead) {
  StartLevel(10);  // gates every 6 rows: the fill stops at the gate on row 24 (z 96)
  ASSERT_EQ(RowOf(gm->lastSwitcher->transform()), 24);
  EXPECT_EQ(gm->count, 26);  // the gate's own row is followed by one row in the same pass
  EXPECT_EQ(gm->countDespawn, 0);
  const std::size_t pads = ActivePlatforms().size();

  gm->OnDespawnPlatform();
  gm->OnDespawnPlatform();
  EXPECT_EQ(gm->count, 26);
  gm->OnDespawnPlatform();
  EXPECT_EQ(gm->count, 27);
  EXPECT_EQ(ActivePlatforms().size(), pads + 3);

  // Once the ball has come within 80 units of every gate, one retirement lays up to the next
  // gate beyond that distance.
  player->transform().SetPosition({0.f, 0.f, 40.f});
  gm->OnDespawnPlatform();
  ASSERT_NE(gm->lastSwitcher, nullptr);
  EXPECT_GT(gm->lastSwitcher->transform().position().z, 120.f);
  EXPECT_EQ(RowOf(gm->lastSwitcher->transform()), 36);
}

TEST_F(TrackTest, AGateNeverTakesTheColourItFollows) {
  StartLevel(1);
  std::set<COLOR> seen;
  for (int i = 0; i < 60; ++i) {
    // The first gate of a run against the ball's colour...
    const COLOR ball = static_cast<COLOR>(i % 3);
    player->color(ball);
    gm->lastSwitcher = nullptr;
    Switcher* s = gm->SpawnSwitcher();
    ASSERT_NE(s, nullptr);
    EXPECT_NE(s->m_color, ball);
    // ...and every later gate against the gate before it.
    Switcher* next = gm->SpawnSwitcher();
    EXPECT_NE(next->m_color, s->m_color);
    EXPECT_EQ(next->switcherBeforeMe, s);
    EXPECT_TRUE(next->listPlatforms.empty());
    seen.insert(next->m_color);
    s->gameObject().SetActive(false);
    next->gameObject().SetActive(false);
  }
  EXPECT_EQ(seen.size(), 3u);
}

// (level, flat variant, seed)
class TrackRules : public TrackTest,
                   public ::testing::WithParamInterface<std::tuple<int, bool, std::uint32_t>> {};

TEST_P(TrackRules, EveryRowFollowsTheRules) {
  const auto [level, flat, seed] = GetParam();
  GameManager::isFlatVersion = flat;
  Seed(seed);
  StartLevel(level);

  const int nb = GameManager::NumBetweenSwitcherForLevel(level);
  const std::vector<Switcher*> gates = Gates();
  ASSERT_GE(gates.size(), 2u);

  // Where the fill stopped: past 80 units, or at the finish.
  Switcher* last = gates.back();
  if (last->isEndPlatform()) {
    EXPECT_FLOAT_EQ(gm->targetPosZ, last->transform().position().z);
    EXPECT_EQ(static_cast<int>(gates.size()), GameManager::NumOfSwitcherForLevel(level) + 1);
  } else {
    EXPECT_GT(last->transform().position().z, 80.f);
    EXPECT_LE(gates[gates.size() - 2]->transform().position().z, 80.f);
  }

  int items = 0;
  // The item bookkeeping follows the last pad that got each kind of item.
  float lastPerfect = 5.f;
  float lastDiamond = 5.f;
  float lastFever = 20.f;
  for (std::size_t g = 0; g < gates.size(); ++g) {
    Switcher* gate = gates[g];
    SCOPED_TRACE(::testing::Message() << "section " << g + 1);
    EXPECT_EQ(RowOf(gate->transform()), static_cast<int>(g) * nb);
    EXPECT_FLOAT_EQ(gate->transform().localPosition().x, 0.f);
    if (g > 0) {
      EXPECT_NE(gate->m_color, gates[g - 1]->m_color);
    }
    const COLOR G = gate->m_color;
    const auto& list = gate->listPlatforms;
    ASSERT_EQ(list.size() % 3, 0u);
    if (g + 1 < gates.size()) {
      EXPECT_EQ(list.size(), static_cast<std::size_t>(3 * (nb - 1)));
    }

    for (std::size_t r = 0; r * 3 < list.size(); ++r) {
      const int row = RowOf(gate->transform()) + static_cast<int>(r) + 1;
      SCOPED_TRACE(::testing::Message() << "row " << row);
      const bool firstRow = r == 0;
      std::set<float> lanes;
      int shownOfG = 0;
      int itemsInRow = 0;
      for (std::size_t i = 3 * r; i < 3 * r + 3; ++i) {
        Platform* p = list[i];
        const engine::Vec3 at = p->transform().localPosition();
        lanes.insert(at.x);
        EXPECT_EQ(RowOf(p->transform()), row);
        EXPECT_EQ(p->mySwitcher, gate);
        EXPECT_EQ(p->PlayerColorForward, G);
        const bool shown = p->m_rendererEnabled();
        if (shown && p->m_color == G) ++shownOfG;
        if (firstRow || row % 20 == 1 || at.z < 10.f) {
          EXPECT_TRUE(shown);
        }
        if (firstRow) {
          EXPECT_EQ(p->m_color, G);
        }

        const int item =
            int{p->canEnablePerfectSprite} + int{p->canEnableDiamond} + int{p->canEnableFever};
        itemsInRow += item;
        if (p->canEnablePerfectSprite) lastPerfect = at.z;
        if (p->canEnableDiamond) lastDiamond = at.z;
        if (p->canEnableFever) lastFever = at.z;
        if (item > 0) {
          EXPECT_TRUE(shown);
          EXPECT_EQ(p->m_color, G);
          EXPECT_FALSE(firstRow);
        }
        if (flat) {
          EXPECT_FALSE(p->canEnableFever);
        }

        // Lowered: sections after the first, outside the flat variant, pads of the gate's colour.
        if (flat || g == 0) {
          EXPECT_FLOAT_EQ(at.y, 0.f);
        } else {
          EXPECT_TRUE(at.y == 0.f || at.y == -10.f) << at.y;
          if (at.y == -10.f) {
            EXPECT_EQ(p->m_color, G);
          }
          if (!firstRow) {
            EXPECT_EQ(at.y == -10.f, p->m_color == G);
          }
        }
      }
      EXPECT_EQ(lanes, (std::set<float>{-kPitch, 0.f, kPitch}));
      EXPECT_GE(shownOfG, 1);
      EXPECT_LE(itemsInRow, 1);
      items += itemsInRow;
    }
  }
  // The stretch is long enough that a run without any item would mean the draws never ran.
  EXPECT_GT(items, 0);
  EXPECT_FLOAT_EQ(gm->lastPerfectSpritePosition, lastPerfect);
  EXPECT_FLOAT_EQ(gm->lastDiamondPosition, lastDiamond);
  EXPECT_FLOAT_EQ(gm->lastFeverPosition, lastFever);
}

INSTANTIATE_TEST_SUITE_P(Levels, TrackRules,
                         ::testing::Combine(::testing::Values(1, 2, 3, 5, 10, 40, INT_MAX),
                                            ::testing::Bool(), ::testing::Values(1u, 2u, 3u)));

TEST_F(TrackTest, FlatVariantGapsFollowTheStoredLevel) {
  // At a high stored level the other colours of a row are shown nine times in ten (the floor of
  // the gap chance is 10 %) and rarely turn into the gate's colour.
  Seed(11);
  StartLevel(100);
  int others = 0;
  int shownOthers = 0;
  for (Switcher* gate : Gates()) {
    for (std::size_t i = 3; i < gate->listPlatforms.size(); ++i) {  // past the first row
      Platform* p = gate->listPlatforms[i];
      if (p->transform().localPosition().z < 10.f || RowOf(p->transform()) % 20 == 1) continue;
      if (p->m_color == gate->m_color) continue;
      ++others;
      if (p->m_rendererEnabled()) ++shownOthers;
    }
  }
  ASSERT_GT(others, 10);
  EXPECT_GT(static_cast<float>(shownOthers) / static_cast<float>(others), 0.7f);
}

// Each tile is drawn with a random turn about the vertical axis; the ground the ball lands on
// must be the tile as drawn, not an unturned square under it.
TEST_F(TrackTest, TheBallLandsWhereATurnedTileIsDrawnAndNowhereElse) {
  StartLevel(1);
  constexpr float kHalf = 0.5f;     // the tile mesh is a unit square, scaled by the model
  constexpr float kCorner = 0.12f;  // its rounded corners, in the same units
  constexpr float kMargin = 0.04f;  // world units: points this close to an outline are not judged
  const std::uint32_t ground = Player::kGroundMask;
  engine::Physics& physics = world().physics();

  // Which platform the ball's ground cast meets at (x, z), if any.
  const auto landsOn = [&](float x, float z) -> Platform* {
    const auto hit = physics.SphereCast({x, 1.f, z}, 0.02f, {0.f, -1.f, 0.f}, 10.f, ground);
    return hit ? hit->collider->gameObject().GetComponentInParent<Platform>() : nullptr;
  };
  // Inside (> 0), outside (< 0) or on (0) the drawn outline of p's tile, in world units.
  const auto drawn = [&](const Platform& p, float x, float z) {
    const engine::Transform& model = p.m_renderer->transform();
    const engine::Vec3 local =
        glm::inverse(model.localToWorldMatrix()) * engine::Vec4(x, 0.f, z, 1.f);
    const float scale = model.lossyScale().x;
    // Distance to a rounded square of half-size kHalf with corner radius kCorner.
    const engine::Vec2 q = glm::abs(engine::Vec2(local.x, local.z)) - engine::Vec2(kHalf - kCorner);
    const float outside =
        glm::length(glm::max(q, engine::Vec2(0.f))) + std::min(std::max(q.x, q.y), 0.f) - kCorner;
    const float d = -outside * scale;
    // The rounded corners leave a sliver (at most 0.15 units deep) that the box under the tile
    // still counts as ground, where the ball itself still covers the tile's corner: not judged.
    const bool inSquare =
        std::max(std::abs(local.x), std::abs(local.z)) * scale < kHalf * scale + kMargin;
    if (d < 0.f && inSquare) return 0.f;
    return std::abs(d) < kMargin ? 0.f : d;
  };

  // Two rows in the middle of the level, every lane, hidden tiles (gaps) included: the ground
  // cast meets a tile exactly where one is drawn, however it is turned.
  std::vector<Platform*> row;
  for (Platform* p : ActivePlatforms())
    if (RowOf(p->transform()) == 5 || RowOf(p->transform()) == 6) row.push_back(p);
  ASSERT_EQ(row.size(), 6u);
  int turned = 0, judged = 0, corners = 0, betweenLanes = 0;
  for (Platform* p : row) {
    const float yaw = std::fmod(std::abs(p->m_renderer->transform().eulerAngles().y), 90.f);
    turned += yaw > 5.f && yaw < 85.f;
  }
  ASSERT_GE(turned, 3) << "the tiles are drawn turned";
  for (float x = -6.5f; x <= 6.5f; x += 0.1f) {
    for (float z = 18.15f; z <= 25.85f; z += 0.1f) {  // clear of rows 4 and 7's corners
      Platform* expected = nullptr;
      bool onOutline = false;
      for (Platform* p : row) {
        const float d = drawn(*p, x, z);
        onOutline |= d == 0.f;
        if (d > 0.f) expected = p;
      }
      if (onOutline) continue;
      ++judged;
      ASSERT_EQ(landsOn(x, z), expected) << "at x " << x << " z " << z;
      if (expected) {
        const engine::Vec3 c = expected->transform().position();
        corners +=
            std::abs(x - c.x) > 1.5f || std::abs(z - c.z) > 1.5f;  // beyond the unturned square
      } else {
        betweenLanes += std::abs(std::fmod(std::abs(x), 4.f) - 2.f) < 0.5f;
      }
    }
  }
  EXPECT_GT(judged, 7000);
  EXPECT_GT(corners, 25) << "corners of turned tiles reach past an unturned square and count";
  EXPECT_GT(betweenLanes, 25) << "between lanes, where no tile is drawn, the ball falls";
}

}  // namespace
}  // namespace game
