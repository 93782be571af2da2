// The size of a level, its beat, the swipe gain of a screen and the SDK's level format.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "game/run/GameManager.h"

namespace game {
namespace {

struct LevelSize {
  int level;
  int numOfSwitcher;
  int numBetweenSwitcher;
};

TEST(LevelSize, MatchesTheDesignTable) {
  const LevelSize table[] = {
      {1, 1, 15}, {2, 2, 10}, {3, 2, 12}, {4, 3, 10},  {5, 4, 8},   {6, 5, 8},   {7, 5, 9},
      {8, 6, 8},  {9, 6, 9},  {10, 9, 6}, {20, 19, 5}, {30, 28, 5}, {50, 46, 5}, {100, 92, 5},
  };
  for (const LevelSize& row : table) {
    SCOPED_TRACE(row.level);
    EXPECT_EQ(GameManager::NumOfSwitcherForLevel(row.level), row.numOfSwitcher);
    EXPECT_EQ(GameManager::NumBetweenSwitcherForLevel(row.level), row.numBetweenSwitcher);
  }
  // Finish rows of the table: 15 at level 1, 54 at level 10, 460 at level 100.
  EXPECT_EQ(GameManager::NumOfSwitcherForLevel(10) * GameManager::NumBetweenSwitcherForLevel(10),
            54);
}

TEST(LevelSize, FromLevelFortyOnSectionsAreFiveRows) {
  for (int level = 40; level <= 5000; ++level) {
    ASSERT_EQ(GameManager::NumBetweenSwitcherForLevel(level), 5) << "level " << level;
    ASSERT_GE(GameManager::NumOfSwitcherForLevel(level), 1);
  }
}

TEST(LevelSize, LevelsBelowOnePlayAsLevelOne) {
  for (int level : {0, -1, -7, INT_MIN}) {
    SCOPED_TRACE(level);
    EXPECT_EQ(GameManager::NumOfSwitcherForLevel(level), 1);
    EXPECT_EQ(GameManager::NumBetweenSwitcherForLevel(level), 15);
  }
}

TEST(LevelSize, LargestStoredLevelDoesNotOverflow) {
  // 5·L + 10 is far past the int range here; the results must still be the exact quotients.
  // Worked by hand: gates = L/5 + L/2 + L/10 + L/15 + L/20 + 1 (each quotient rounded down), rows
  // per section = (5·L + 10) / gates.
  const LevelSize table[] = {
      // 85899345 + 214748364 + 42949672 + 28633115 + 21474836 + 1 = 393705333;
      // 2147483655 / 393705333 = 5 (remainder 178956990).
      {429496729, 393705333, 5},
      // 200000000 + 500000000 + 100000000 + 66666666 + 50000000 + 1 = 916666667;
      // 5000000010 / 916666667 = 5 (remainder 416666675).
      {1000000000, 916666667, 5},
      // 429496729 + 1073741823 + 214748364 + 143165576 + 107374182 + 1 = 1968526675;
      // 10737418240 / 1968526675 = 5 (remainder 894784865).
      {INT_MAX - 1, 1968526675, 5},
      // The same quotients as INT_MAX - 1; 10737418245 / 1968526675 = 5 (remainder 894784870).
      {INT_MAX, 1968526675, 5},
  };
  for (const LevelSize& row : table) {
    SCOPED_TRACE(row.level);
    EXPECT_EQ(GameManager::NumOfSwitcherForLevel(row.level), row.numOfSwitcher);
    EXPECT_EQ(GameManager::NumBetweenSwitcherForLevel(row.level), row.numBetweenSwitcher);
  }
}

struct Beat {
  int level;
  float start;
  float end;
};

TEST(Beat, FallsWithTheLevelUntilItsFloors) {
  const Beat table[] = {
      {1, 0.69333f, 0.59333f},  {10, 0.63333f, 0.53333f}, {20, 0.56667f, 0.46667f},
      {29, 0.50667f, 0.40667f}, {30, 0.5f, 0.4f},         {31, 0.5f, 0.4f},
      {1000, 0.5f, 0.4f},       {INT_MAX, 0.5f, 0.4f},
  };
  for (const Beat& row : table) {
    SCOPED_TRACE(row.level);
    EXPECT_NEAR(GameManager::DefaultBounceForLevel(row.level), row.start, 1e-4f);
    EXPECT_NEAR(GameManager::MaxBounceForLevel(row.level), row.end, 1e-4f);
  }
  // The speed ratio at the end of level 1.
  EXPECT_NEAR(GameManager::MaxBounceForLevel(1) / GameManager::DefaultBounceForLevel(1), 0.8558f,
              1e-3f);
}

struct ScreenCase {
  float pixels;
  float dpi;
  float gain;
};

TEST(SwipeGain, GrowsWithThePhysicalWidthOfTheScreen) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const ScreenCase table[] = {
      {260.f, 100.f, 2.f},   // 2.6 inches
      {400.f, 100.f, 2.f},   // 4 inches
      {460.f, 100.f, 2.f},   // 4.6: the end of the floor
      {690.f, 100.f, 3.f},   // 6.9: half way
      {920.f, 100.f, 4.f},   // 9.2: the start of the ceiling
      {2000.f, 100.f, 4.f},  // 20
      {1080.f, 440.f, 2.f},  // a phone
      // A platform that cannot tell its screen gets the tablet gain, never NaN.
      {1080.f, 0.f, 4.f},
      {0.f, 440.f, 4.f},
      {1080.f, nan, 4.f},
      {1080.f, inf, 4.f},
      {nan, 440.f, 4.f},
      {1080.f, -100.f, 4.f},
  };
  for (const ScreenCase& row : table) {
    SCOPED_TRACE(::testing::Message() << row.pixels << " px at " << row.dpi << " dpi");
    EXPECT_NEAR(GameManager::RatioWidthFor(row.pixels, row.dpi), row.gain, 1e-5f);
  }
}

TEST(LevelFormat, PadsToFiveDigitsAndNeverCuts) {
  EXPECT_EQ(GameManager::FormatLevel(0), "00000");
  EXPECT_EQ(GameManager::FormatLevel(4), "00004");
  EXPECT_EQ(GameManager::FormatLevel(7), "00007");
  EXPECT_EQ(GameManager::FormatLevel(99999), "99999");
  EXPECT_EQ(GameManager::FormatLevel(123456), "123456");
  EXPECT_EQ(GameManager::FormatLevel(INT_MAX), "2147483647");
  EXPECT_EQ(GameManager::FormatLevel(-4), "-00004");
  EXPECT_EQ(GameManager::FormatLevel(INT_MIN), "-2147483648");
}

}  // namespace
}  // namespace game
