// The report's numbers: the Wilson interval and what a cell makes of its runs.
#include <gtest/gtest.h>

#include <vector>

#include "app/report/ReportStats.h"

namespace {

using prismhop::RunEnd;
using prismhop::RunOutcome;

TEST(WilsonInterval, MatchesKnownValues) {
  struct Case {
    int successes, n;
    double low, high;
  };
  // Worked values of the 95 % Wilson score interval (z = 1.96).
  const Case cases[] = {
      {0, 10, 0.0, 0.2775},    {10, 10, 0.7225, 1.0},     {5, 10, 0.2366, 0.7634},
      {1, 10, 0.0179, 0.4042}, {81, 263, 0.2553, 0.3662}, {0, 0, 0.0, 1.0},
      {200, 200, 0.9812, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.successes) + "/" + std::to_string(c.n));
    const prismhop::Interval i = prismhop::WilsonInterval(c.successes, c.n);
    EXPECT_NEAR(i.low, c.low, 5e-4);
    EXPECT_NEAR(i.high, c.high, 5e-4);
  }
}

TEST(Summarise, CountsEndsScoresPerfectRatesAndTheMedianEndRow) {
  const std::vector<RunOutcome> runs = {
      {RunEnd::Success, 40, 10, 5, 0, 900},
      {RunEnd::Fall, 10, 4, 1, 7, 300},
      {RunEnd::WrongColor, 6, 2, 0, 12, 200},
      {RunEnd::Fall, 0, 0, 0, 2, 90},
  };
  const prismhop::CellStats c = prismhop::Summarise(runs);
  EXPECT_EQ(c.runs, 4);
  EXPECT_EQ(c.successes, 1);
  EXPECT_EQ(c.falls, 2);
  EXPECT_EQ(c.wrongColors, 1);
  EXPECT_DOUBLE_EQ(c.completion, 0.25);
  EXPECT_DOUBLE_EQ(c.meanScore, 14.0);
  // A run without a landing has no perfect rate; the others' are 0.5, 0.25 and 0.
  ASSERT_TRUE(c.meanPerfectRate);
  EXPECT_DOUBLE_EQ(*c.meanPerfectRate, 0.25);
  // The failed runs ended on rows 2, 7 and 12; the completed one has no row.
  ASSERT_TRUE(c.medianEndRow);
  EXPECT_DOUBLE_EQ(*c.medianEndRow, 7.0);
  EXPECT_FALSE(prismhop::Summarise({runs[0]}).medianEndRow);
}

}  // namespace
