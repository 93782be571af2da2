// report.md and the chart, written from a small fixed table.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/report/DifficultyChart.h"
#include "app/report/ReportWriter.h"

namespace {

using prismhop::CellStats;
using prismhop::ReportTable;

CellStats Cell(int successes, int runs, double score, double perfect, int falls, int wrong,
               double row) {
  CellStats c;
  c.runs = runs;
  c.successes = successes;
  c.falls = falls;
  c.wrongColors = wrong;
  c.completion = static_cast<double>(successes) / runs;
  c.interval = prismhop::WilsonInterval(successes, runs);
  c.meanScore = score;
  c.meanPerfectRate = perfect;
  if (successes < runs) c.medianEndRow = row;
  return c;
}

// Two levels, two skills, one variant; ten runs a cell.
ReportTable SmallTable() {
  ReportTable t;
  t.firstLevel = 4;
  t.skills = {"novice", "perfect"};
  t.variants = {"flat", "hills+race"};
  const std::vector<std::vector<CellStats>> levels = {
      {Cell(5, 10, 21.4, 0.12, 3, 2, 8.5), Cell(10, 10, 60, 0.4, 0, 0, 0)},
      {Cell(1, 10, 9.6, 0.08, 9, 0, 6), Cell(10, 10, 75, 0.35, 0, 0, 0)}};
  t.cells = {levels, levels};
  return t;
}

prismhop::ReportMeta SmallMeta() {
  prismhop::ReportMeta meta;
  meta.command = "./play --report --levels 4-5 --runs 10";
  meta.runs = 10;
  meta.seconds = 12.0;
  meta.variantDescriptions = {"flat on, race off, moving platforms off",
                              "flat off, race on, moving platforms off"};
  return meta;
}

TEST(ReportWriter, TablesShowEachCell) {
  const ReportTable table = SmallTable();
  std::ostringstream md;
  prismhop::ReportWriter(table, SmallMeta()).Write(md);
  const std::string text = md.str();
  EXPECT_NE(text.find("- command: `./play --report --levels 4-5 --runs 10`"), std::string::npos);
  EXPECT_NE(text.find("- time taken: 12.0 s"), std::string::npos);
  // The overview row of level 4: half the novice runs through (Wilson 24-76), every perfect one.
  EXPECT_NE(text.find("| 4 | 50 % (24-76) | 100 % (72-100) |"), std::string::npos);
  // The novice's own rows: score, perfect rate, falls, wrong colours, the median end row.
  EXPECT_NE(text.find("| 4 | 50 % (24-76) | 21 | 12 % | 30 % | 20 % | 8.5 |"), std::string::npos);
  EXPECT_NE(text.find("| 5 | 10 % (2-40) | 10 | 8 % | 90 % | 0 % | 6 |"), std::string::npos);
  // A skill that never failed has no end row.
  EXPECT_NE(text.find("| 5 | 100 % (72-100) | 75 | 35 % | 0 % | 0 % | - |"), std::string::npos);
  // Each variant's section embeds its own chart.
  EXPECT_NE(text.find("## flat (flat on, race off, moving platforms off)"), std::string::npos);
  EXPECT_NE(text.find("](difficulty.svg)"), std::string::npos);
  EXPECT_NE(text.find("](difficulty-hills-race.svg)"), std::string::npos);
}

TEST(DifficultyChart, DrawsALinePerSkillOnWhiteWithLegendAndTitle) {
  const ReportTable table = SmallTable();
  const std::string svg = prismhop::DifficultyChart(table, 0).Svg("Completion <by level>");
  EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0u);
  EXPECT_NE(svg.find("fill=\"#ffffff\""), std::string::npos);
  EXPECT_NE(svg.find("Completion &lt;by level&gt;"), std::string::npos);
  EXPECT_NE(svg.find(">novice</text>"), std::string::npos);
  EXPECT_NE(svg.find(">perfect</text>"), std::string::npos);
  EXPECT_NE(svg.find(">100 %</text>"), std::string::npos);
  EXPECT_NE(svg.find(">5</text>"), std::string::npos);
  // Level 4 sits on the left edge of the plot, level 5 on the right; 50 % halfway up, 10 %
  // near the bottom (the plot runs from y 48 to 384).
  EXPECT_NE(svg.find("<polyline points=\"64.0,216.0 610.0,350.4 \""), std::string::npos);
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

}  // namespace
