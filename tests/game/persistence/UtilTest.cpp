// Saved scores and diamonds, the random draw on the engine generator, and the text helper.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/TextLabel.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Services.h"
#include "game/persistence/OvUtils.h"
#include "game/persistence/Util.h"
#include "support/WorldFixture.h"

namespace game {
namespace {

using engine::testing::WorldFixture;

// Exercises the Util helpers for saved numbers, random floats and label alpha on a test world. The
// score checks form a table: a row runs a few Util calls, then one shared body reads the same
// store through prefs() and compares it key by key, so a key that should be absent is checked as
// strictly as a value. The draw checks either sample many values against bounds and bin counts, or
// reseed the engine generator and compare results, with a copy of the shuffle generator showing
// that it stays untouched.
class UtilTest : public WorldFixture {
 protected:
  engine::Prefs& prefs() { return world().services().prefs(); }
};

// A sequence of score operations and what the store holds afterwards (nullopt: key absent).
struct ScoreCase {
  // Becomes part of the gtest test name through CaseName, so it must be unique in the table and
  // hold only letters, digits and underscores.
  const char* name;
  // May hold expectations of its own for values that later calls overwrite or delete, since the
  // table only sees the final store.
  std::function<void(engine::Prefs&)> run;
  std::map<std::string, std::optional<int>> expected;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of ScoreCase.
// Without it a failure would print the raw bytes of the struct.
void PrintTo(const ScoreCase& c, std::ostream* os) {
  *os << c.name;
}

class UtilScoreOps : public UtilTest, public ::testing::WithParamInterface<ScoreCase> {};

TEST_P(UtilScoreOps, LeavesTheStoreAsExpected) {
  GetParam().run(prefs());
  for (const auto& [key, value] : GetParam().expected) {
    if (value) {
      EXPECT_TRUE(prefs().HasKey(key)) << key;
      // The fallback -999 is expected by no row, so a value that cannot be read never passes for a
      // stored one.
      EXPECT_EQ(prefs().GetInt(key, -999), *value) << key;
    } else {
      EXPECT_FALSE(prefs().HasKey(key)) << key;
    }
  }
}

std::string CaseName(const ::testing::TestParamInfo<ScoreCase>& info) {
  return info.param.name;
}

// gtest builds a new fixture for each row, so no row may count on what another one stored. Several
// rows need their key to be absent at the start.
INSTANTIATE_TEST_SUITE_P(
    Table, UtilScoreOps,
    ::testing::Values(ScoreCase{"FirstLaunchReadsZeroAndWritesNothing",
                                [](engine::Prefs&) {
                                  // The getters must answer 0 without writing that default back,
                                  // or the four absent keys below would exist.
                                  EXPECT_EQ(Util::GetDiamond(), 0);
                                  EXPECT_EQ(Util::GetLastScore(), 0);
                                  EXPECT_EQ(Util::GetBestScore(), 0);
                                  EXPECT_EQ(Util::GetCumulatedScore(), 0);
                                },
                                {{"_DIAMOND", std::nullopt},
                                 {"_LASTSCORE", std::nullopt},
                                 {"_BESTSCORE", std::nullopt},
                                 {"_Cumulated_Score", std::nullopt}}},
                      ScoreCase{"DiamondsUnderTheirKey",
                                [](engine::Prefs&) {
                                  Util::SetDiamond(7);
                                  EXPECT_EQ(Util::GetDiamond(), 7);
                                  Util::SetDiamond(-3);  // stored as given
                                },
                                {{"_DIAMOND", -3}}},
                      ScoreCase{"LastScoreRaisesTheBestOnlyWhenHigher",
                                [](engine::Prefs&) {
                                  Util::SetLastScore(20);
                                  // 15 replaces the last score of 20 but is below the best, so the
                                  // store ends with 15 and 20.
                                  Util::SetLastScore(15);
                                },
                                {{"_LASTSCORE", 15}, {"_BESTSCORE", 20}}},
                      ScoreCase{"BestScoreOfZeroOnAnEmptyStoreWritesNothing",
                                [](engine::Prefs&) { Util::SetBestScore(0); },
                                {{"_BESTSCORE", std::nullopt}}},
                      ScoreCase{"NegativeLastScoreLeavesTheBestAlone",
                                [](engine::Prefs&) { Util::SetLastScore(-5); },
                                {{"_LASTSCORE", -5}, {"_BESTSCORE", std::nullopt}}},
                      ScoreCase{"CumulatedScoreAddsUp",
                                [](engine::Prefs&) {
                                  // Despite its name the setter adds to the stored sum: 0 + 3,
                                  // then 3 + 4 = 7.
                                  Util::SetCumulatedScore(3);
                                  Util::SetCumulatedScore(4);
                                },
                                {{"_Cumulated_Score", 7}}},
                      ScoreCase{"ResetThenAddStartsFromZero",
                                [](engine::Prefs&) {
                                  Util::ForceCumulatedScore(100);
                                  Util::ResetCumulatedScore();
                                  // Reads 0 because the key is gone, not because a zero was
                                  // stored; the row ResetDeletesTheKey pins that down.
                                  EXPECT_EQ(Util::GetCumulatedScore(), 0);
                                  Util::SetCumulatedScore(5);
                                },
                                {{"_Cumulated_Score", 5}}},
                      ScoreCase{"ResetDeletesTheKey",
                                [](engine::Prefs&) {
                                  Util::SetCumulatedScore(9);
                                  Util::ResetCumulatedScore();
                                },
                                {{"_Cumulated_Score", std::nullopt}}},
                      ScoreCase{"ForceReplacesTheSum",
                                [](engine::Prefs&) {
                                  Util::SetCumulatedScore(9);
                                  Util::ForceCumulatedScore(-2);
                                },
                                {{"_Cumulated_Score", -2}}},
                      ScoreCase{"CumulatedSumStopsAtTheIntLimit",
                                [](engine::Prefs&) {
                                  // Starts 2 below the limit, so adding 5 would overflow an int.
                                  // The sum must stop at the maximum, and the further 1 must leave
                                  // it there instead of wrapping to a negative number.
                                  Util::ForceCumulatedScore(std::numeric_limits<int>::max() - 2);
                                  Util::SetCumulatedScore(5);
                                  Util::SetCumulatedScore(1);
                                },
                                {{"_Cumulated_Score", std::numeric_limits<int>::max()}}}),
    CaseName);

TEST_F(UtilTest, GetRandomNumberStaysInsideItsEnds) {
  struct Range {
    float lo, hi;
  };
  // Percent draws, ranges where v / k rounds hardest (tiny, narrow far from 0, denormal), equal and
  // reversed ends, and ends so large that k x maximum overflows.
  const std::vector<Range> ranges{
      {0.f, 100.f},        {0.f, 1.f},      {1e-7f, 2e-7f},   {0.1f, std::nextafter(0.1f, 1.f)},
      {1000.f, 1000.001f}, {-3.f, -2.999f}, {1e-40f, 3e-40f}, {5.f, 5.f},
      {100.f, 0.f},        {-3e38f, 3e38f}};
  for (const Range& r : ranges) {
    // The ends are sorted for the checks only. The draw gets them as written, so the row {100, 0}
    // tests reversed ends, and {5, 5} must give exactly 5.
    const float lo = std::min(r.lo, r.hi), hi = std::max(r.lo, r.hi);
    // Rounding past an end happens for few generator values, so each range needs many draws to
    // have a chance of hitting one.
    for (int i = 0; i < 20000; ++i) {
      const float v = Util::GetRandomNumber(r.lo, r.hi);
      ASSERT_GE(v, lo) << "range [" << r.lo << ", " << r.hi << "] draw " << i;
      ASSERT_LE(v, hi) << "range [" << r.lo << ", " << r.hi << "] draw " << i;
    }
  }
}

TEST_F(UtilTest, GetRandomNumberIsUniformOverTheWholeRange) {
  // Ten bins of a percent draw; 50 000 draws put about 5 000 in each.
  std::vector<int> bins(10, 0);
  // Each starts at the opposite end of the range, so the draws pull them outwards.
  float lowest = 100.f, highest = 0.f;
  for (int i = 0; i < 50000; ++i) {
    const float v = Util::GetRandomNumber(0.f, 100.f);
    lowest = std::min(lowest, v), highest = std::max(highest, v);
    // A draw of exactly 100 is allowed and would give index 10, so it is clamped into the last
    // bin; 99.5 gives 9 without the clamp.
    ++bins[std::min(9, static_cast<int>(v / 10.f))];
  }
  // The spread of a bin is about sqrt(50000 x 0.1 x 0.9) = 67, so 350 is over five times that:
  // loose enough for chance, tight enough to show a skewed draw.
  for (int b = 0; b < 10; ++b)
    EXPECT_NEAR(bins[static_cast<std::size_t>(b)], 5000, 350) << "bin " << b;
  // About 50 of the 50 000 draws should fall in each outer 0.1, so missing an end means that the
  // draw does not reach it.
  EXPECT_LT(lowest, 0.1f);
  EXPECT_GT(highest, 99.9f);
}

TEST_F(UtilTest, GetRandomNumberDrawsFromTheEngineGeneratorOnly) {
  engine::Random& r = world().services().random();
  // A copy of the generator's state, taken before any draw, to compare with afterwards.
  const engine::Random shuffleBefore = *OvUtils::rng;
  r.Seed(42);
  const float first = Util::GetRandomNumber(0.f, 100.f);
  r.Seed(42);
  EXPECT_EQ(Util::GetRandomNumber(0.f, 100.f), first) << "same engine seed, same draw";
  r.Seed(43);
  EXPECT_NE(Util::GetRandomNumber(0.f, 100.f), first) << "the draw must follow the engine seed";
  // NextUInt advances its generator, so both sides are compared on copies and the real shuffle
  // generator is not moved by the check.
  engine::Random shuffleAfter = *OvUtils::rng;
  engine::Random shuffleCopy = shuffleBefore;
  EXPECT_EQ(shuffleAfter.NextUInt(), shuffleCopy.NextUInt()) << "the shuffle generator was used";
}

TEST_F(UtilTest, TwoRangeDrawComesFromEitherRangeAboutHalfTheTime) {
  int first = 0;
  for (int i = 0; i < 10000; ++i) {
    const float v = Util::GetRandomNumber(0.f, 1.f, 10.f, 11.f);
    const bool inFirst = v >= 0.f && v <= 1.f;
    // The space between 1 and 10 must never be hit, which a single draw over 0 to 11 would do.
    ASSERT_TRUE(inFirst || (v >= 10.f && v <= 11.f)) << v;
    first += inFirst;
  }
  // The spread for 10 000 even choices is 50, so 300 leaves six times that.
  EXPECT_NEAR(first, 5000, 300);
}

TEST_F(UtilTest, SetAlphaKeepsTheColour) {
  auto& object = engine::GameObject::Create("label");
  auto* label = object.AddComponent<engine::TextLabel>("x");
  label->SetColor({0.2f, 0.4f, 0.6f, 1.f});
  Util::SetAlpha(label, 0.f);
  // Only the fourth component changes, from 1 to 0.
  EXPECT_EQ(label->color(), (engine::Color{0.2f, 0.4f, 0.6f, 0.f}));
  Util::SetAlpha(label, 1.5f);  // fades compute values past the ends: stored as given
  EXPECT_EQ(label->color().a, 1.5f);
  Util::SetAlpha(nullptr, 0.f);  // a missing label is no fault
}

}  // namespace
}  // namespace game
