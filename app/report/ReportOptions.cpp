/*
 * Turns the argument list into ReportOptions in two stages. ReadOption first takes the options one
 * by one, with ArgReader holding any failure, while the switches gather in a base variant and the
 * --variants list is kept as plain text. Only when all arguments are read is that list expanded on
 * top of the base, so the switches may stand before or after it. Defaults for skills and jobs are
 * filled in last, once nothing has failed.
 */
#include "app/report/ReportOptions.h"

#include <algorithm>
#include <thread>

#include "app/session/ArgReader.h"

namespace prismhop {

namespace {

constexpr long long kMostLevel = 999;
constexpr long long kMostRuns = 100000;
constexpr long long kMostJobs = 256;
constexpr const char* kDefaultSkills[] = {"novice", "casual", "good", "expert", "perfect"};
// Wording for the error message only; it has to be kept in step with the names ReportSkillNamed
// accepts.
constexpr const char* kSkillNames = "novice, casual, good, expert or perfect";

// "a,b,c" as its items; an empty item stays, so that "a,,b" can be refused.
std::vector<std::string> SplitList(const std::string& text, char separator) {
  std::vector<std::string> items;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    // With no separator left, end is npos and the oversized count makes substr take the rest. A
    // trailing separator leaves start at the text's length, which substr allows, and gives a last
    // empty item.
    items.push_back(text.substr(start, end - start));
    if (end == std::string::npos) return items;
    start = end + 1;
  }
}

// "A-B", or "A" alone for one level.
bool ParseLevels(const std::string& v, long long& first, long long& last) {
  const std::size_t dash = v.find('-');
  if (dash == std::string::npos) {
    if (!ArgReader::ParseInt(v, 1, kMostLevel, first)) return false;
    last = first;
    return true;
  }
  // A backward range such as 10-1 is refused by the final comparison. By then first and last may
  // already be written, so the caller passes locals and copies them only on success.
  return ArgReader::ParseInt(v.substr(0, dash), 1, kMostLevel, first) &&
         ArgReader::ParseInt(v.substr(dash + 1), 1, kMostLevel, last) && first <= last;
}

bool ReadLevels(ArgReader& in, ReportOptions& o) {
  std::string v;
  if (!in.Value(v)) return false;
  long long first = 0;
  long long last = 0;
  if (!ParseLevels(v, first, last)) {
    in.Fail("--levels wants a level or a range A-B of levels from 1 to " +
            std::to_string(kMostLevel) + ", not \"" + v + "\"");
    return false;
  }
  o.firstLevel = static_cast<int>(first);
  o.lastLevel = static_cast<int>(last);
  return true;
}

bool ReadSkills(ArgReader& in, ReportOptions& o) {
  std::string v;
  if (!in.Value(v)) return false;
  for (const std::string& name : SplitList(v, ',')) {
    const std::optional<ReportSkill> skill = ReportSkillNamed(name);
    if (!skill) {
      in.Fail(std::string("--skills wants a list of ") + kSkillNames + ", not \"" + name + "\"");
      return false;
    }
    // A repeated name would add a second column with identical runs, since a run's seed depends on
    // the skill's name and not on its position.
    const auto same = [&](const ReportSkill& s) { return s.name == name; };
    if (std::any_of(o.skills.begin(), o.skills.end(), same)) {
      in.Fail("--skills names " + name + " twice");
      return false;
    }
    o.skills.push_back(*skill);
  }
  return true;
}

// One word of a variant's name sets one switch.
bool ApplyVariantWord(const std::string& word, game::Variant& variant) {
  // The two words set the same switch, so the later one wins in flat+hills. The words race and
  // move can only turn their switch on; a base that has it on keeps it on.
  if (word == "flat" || word == "hills") {
    variant.flat = word == "flat";
  } else if (word == "race") {
    variant.race = true;
  } else if (word == "move") {
    variant.movePlatform = true;
  } else {
    return false;
  }
  return true;
}

// The variants' words change the switches' values (--flat, --race, --move-platform or the
// build's), so --variants must be read after them.
bool ReadVariants(ArgReader& in, const std::string& list, const game::Variant& base,
                  ReportOptions& o) {
  for (const std::string& item : SplitList(list, ',')) {
    // Each item starts again from the base, so words don't carry over from one item to the next.
    // With --race on, the list flat,hills gives flat+race and hills+race.
    game::Variant variant = base;
    for (const std::string& word : SplitList(item, '+')) {
      if (!ApplyVariantWord(word, variant)) {
        in.Fail("--variants wants a list of flat, hills, race and move joined by +, not \"" + item +
                "\"");
        return false;
      }
    }
    // Compares the resulting variants and not their spelling: flat+race and race+flat are the
    // same, and so are race and flat+race when the base is already flat. Distinct names matter
    // because the sections and chart files take them.
    const auto same = [&](const ReportVariant& v) { return v.variant == variant; };
    if (std::any_of(o.variants.begin(), o.variants.end(), same)) {
      in.Fail("--variants names " + VariantName(variant) + " twice");
      return false;
    }
    o.variants.push_back({VariantName(variant), variant});
  }
  return true;
}

// Handles the one argument the reader stands on. The results of ReadLevels and ReadSkills are
// dropped here because the caller asks the reader itself whether anything failed.
void ReadOption(ArgReader& in, ReportOptions& o, game::Variant& base, std::string& variants) {
  long long n = 0;
  // The report flag has done its work by now and is just accepted; a variant switch is taken
  // straight into base.
  if (in.Is("--report") || in.VariantSwitch(base)) return;
  if (in.Is("--levels")) {
    ReadLevels(in, o);
  } else if (in.Is("--runs")) {
    // The limit of 100000 is well within int, so the narrowing loses nothing, and a refused number
    // leaves the default in place.
    if (in.Int(1, kMostRuns, n)) o.runs = static_cast<int>(n);
  } else if (in.Is("--out")) {
    in.NonEmptyValue(o.outDir, "a folder name");
  } else if (in.Is("--skills")) {
    ReadSkills(in, o);
  } else if (in.Is("--variants")) {
    // Only stored: expanding it now would miss switches that come later on the line.
    in.NonEmptyValue(variants, "a list of variants");
  } else if (in.Is("--jobs")) {
    if (in.Int(1, kMostJobs, n)) o.jobs = static_cast<int>(n);
  } else if (in.Is("--seed")) {
    in.Seed(o.seed);
  } else if (in.Is("--worker")) {
    o.worker = true;
  } else {
    in.Unknown();
  }
}

}  // namespace

std::optional<ReportSkill> ReportSkillNamed(std::string_view name) {
  // Perfect is not a human skill, so it is matched before the lookup and carries an empty
  // HumanSkill.
  if (name == "perfect") return ReportSkill{std::string(name), AutopilotKind::Perfect, {}};
  const std::optional<HumanSkill> human = HumanSkillNamed(name);
  if (!human) return std::nullopt;
  return ReportSkill{std::string(name), AutopilotKind::Human, *human};
}

std::string VariantName(const game::Variant& variant) {
  // The words come in a fixed order whatever order the user typed them in, so race+hills is named
  // hills+race.
  std::string name = variant.flat ? "flat" : "hills";
  if (variant.race) name += "+race";
  if (variant.movePlatform) name += "+move";
  return name;
}

// The defaults quoted here are plain text; a change to ReportOptions' initial values or to
// kDefaultSkills must be made here as well.
const char* ReportUsage() {
  return "usage: play --report [--levels A-B] [--runs N] [--out DIR] [--skills LIST]\n"
         "                     [--flat on|off] [--race on|off] [--move-platform on|off]\n"
         "                     [--variants LIST] [--jobs N] [--seed S]\n"
         "  --levels A-B   the levels to start runs from (default 1-30; one level: --levels 5)\n"
         "  --runs N       runs per level and skill (default 200)\n"
         "  --out DIR      where report.md and the charts go (default build/report)\n"
         "  --skills LIST  comma-separated, from novice, casual, good, expert (the human\n"
         "                 autopilot at that skill; novice is --autopilot human) and perfect\n"
         "                 (default: all five)\n"
         "  --flat, --race, --move-platform on|off\n"
         "                 the switches of the variant played (default: the build's)\n"
         "  --variants LIST  several variants, one section and chart each: comma-separated, each\n"
         "                 flat, hills, race and move joined by + (e.g. flat,hills,flat+race);\n"
         "                 a switch a name leaves out keeps the value above\n"
         "  --jobs N       worker processes (default: one per core); the report is the same\n"
         "  --seed S       base seed; each run's seed comes from it, the level, the skill and\n"
         "                 the run's number (default 1)\n";
}

std::optional<ReportOptions> ParseReportOptions(const std::vector<std::string>& args,
                                                std::string& error) {
  ReportOptions o;
  ArgReader in(args);
  game::Variant base;
  std::string variants;
  while (in.Next()) ReadOption(in, o, base, variants);
  // Skipped after a failure, so that the variants can't add a second error to the first.
  // ReadVariants can fail too, hence the second check below.
  if (!in.failed()) {
    if (variants.empty())
      o.variants.push_back({VariantName(base), base});
    else
      ReadVariants(in, variants, base, o);
  }
  if (in.failed()) {
    error = in.error();
    return std::nullopt;
  }
  if (o.skills.empty()) {
    // The result is dereferenced unchecked, so each name in kDefaultSkills must be one
    // ReportSkillNamed knows.
    for (const char* name : kDefaultSkills) o.skills.push_back(*ReportSkillNamed(name));
  }
  // Zero can only mean that --jobs was not given, as the option starts at 1. hardware_concurrency
  // may return 0 when it can't tell, and then one worker is used.
  if (o.jobs == 0) o.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  return o;
}

}  // namespace prismhop
