// The report's command line: what it accepts and the message for what it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/report/ReportOptions.h"

namespace {

using prismhop::ParseReportOptions;

// Each refusal is checked twice: the parse yields no options, and the message equals the whole
// expected text, so rewording a message means changing it here too. A bad --levels quotes the full
// value, while --skills and --variants quote only the entry at fault, as pro in novice,pro.
TEST(ReportOptions, RefusesBadCommandLinesWithAClearMessage) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // The entry race,flat+race counts as a repeat because race alone, with no --flat given, takes
  // the default for flat and resolves to flat+race as well. The case therefore relies on flat
  // being on by default.
  const Case cases[] = {
      {{"--levels", "0-3"},
       "--levels wants a level or a range A-B of levels from 1 to 999, not \"0-3\""},
      {{"--levels", "5-2"},
       "--levels wants a level or a range A-B of levels from 1 to 999, not \"5-2\""},
      {{"--levels", "1-"},
       "--levels wants a level or a range A-B of levels from 1 to 999, not \"1-\""},
      {{"--runs", "0"}, "--runs wants a whole number from 1 to 100000, not \"0\""},
      {{"--runs"}, "--runs needs a value"},
      {{"--skills", "novice,pro"},
       "--skills wants a list of novice, casual, good, expert or perfect, not \"pro\""},
      {{"--skills", "good,good"}, "--skills names good twice"},
      {{"--variants", "flat,tilt"},
       "--variants wants a list of flat, hills, race and move joined by +, not \"tilt\""},
      {{"--variants", "race,flat+race"}, "--variants names flat+race twice"},
      {{"--flat", "maybe"}, "--flat wants on or off, not \"maybe\""},
      {{"--jobs", "0"}, "--jobs wants a whole number from 1 to 256, not \"0\""},
      {{"--out", ""}, "--out needs a folder name"},
      {{"--seed", "1", "--seed", "2"}, "--seed given twice"},
      {{"--frames", "3"}, "unknown option \"--frames\""},
  };
  for (const Case& c : cases) {
    // The trace label is the first argument, so a case with an empty args list must not be added
    // here.
    SCOPED_TRACE(c.args.front());
    std::string error;
    EXPECT_FALSE(ParseReportOptions(c.args, error));
    EXPECT_EQ(error, c.error);
  }
}

TEST(ReportOptions, ReadsTheGridAndNamesVariantsByTheirSwitches) {
  std::string error;
  const auto o =
      ParseReportOptions({"--report", "--levels", "7", "--skills", "expert,perfect", "--flat",
                          "off", "--variants", "race,flat+move", "--jobs", "3"},
                         error);
  ASSERT_TRUE(o) << error;
  // A single level is a range of one: 7 gives first and last both 7.
  EXPECT_EQ(o->firstLevel, 7);
  EXPECT_EQ(o->lastLevel, 7);
  ASSERT_EQ(o->skills.size(), 2u);
  EXPECT_EQ(o->skills[1].kind, prismhop::AutopilotKind::Perfect);
  // A switch a variant's name leaves out keeps the command line's value (here flat off).
  ASSERT_EQ(o->variants.size(), 2u);
  // race says nothing about flat, so --flat off makes it hills+race; flat+move names flat itself
  // and overrides that switch.
  EXPECT_EQ(o->variants[0].name, "hills+race");
  EXPECT_EQ(o->variants[1].name, "flat+move");
  EXPECT_EQ(o->jobs, 3);

  const auto defaults = ParseReportOptions({}, error);
  ASSERT_TRUE(defaults);
  // Both ends of the range count, hence the + 1.
  EXPECT_EQ(defaults->lastLevel - defaults->firstLevel + 1, 30);
  EXPECT_EQ(defaults->skills.size(), 5u);
  EXPECT_EQ(defaults->variants.size(), 1u);
  EXPECT_GE(defaults->jobs, 1);
}

TEST(HumanSkill, NamedSkillsGrowStrongerInEveryRespect) {
  const char* names[] = {"novice", "casual", "good", "expert"};
  // The weakest named skill is the human of the command lines.
  EXPECT_EQ(*prismhop::HumanSkillNamed("novice"), prismhop::HumanSkill{});
  for (int i = 1; i < 4; ++i) {
    SCOPED_TRACE(names[i]);
    const prismhop::HumanSkill weaker = *prismhop::HumanSkillNamed(names[i - 1]);
    const prismhop::HumanSkill s = *prismhop::HumanSkillNamed(names[i]);
    EXPECT_LT(s.reactionMax, weaker.reactionMax);
    // Neighbouring skills may share the same shortest reaction, so only this comparison allows
    // equality.
    EXPECT_LE(s.reactionMin, weaker.reactionMin);
    EXPECT_LT(s.aimErrorScale, weaker.aimErrorScale);
    EXPECT_LT(s.misreadChance, weaker.misreadChance);
    EXPECT_GT(s.pixelsPerFrame, weaker.pixelsPerFrame);
  }
}

}  // namespace
