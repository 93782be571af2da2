// ReportOptions: the command line of the difficulty report (`./play --report ...`): which levels,
// how many runs of each, at which skills, under which variants, on how many worker processes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/session/Autopilot.h"
#include "game/run/Variant.h"

namespace prismhop {

// One way of playing the report plays every level with: an autopilot, and for the human one its
// skill.
struct ReportSkill {
  std::string name;
  AutopilotKind kind = AutopilotKind::Human;
  HumanSkill human;
};

// One set of the game's switches, with the short name its section and chart file take.
struct ReportVariant {
  std::string name;
  game::Variant variant;
};

struct ReportOptions {
  int firstLevel = 1;  // --levels A-B (or a single level)
  int lastLevel = 30;
  int runs = 200;                       // --runs N per level and skill
  std::string outDir = "build/report";  // --out DIR
  std::vector<ReportSkill> skills;      // --skills LIST
  std::vector<ReportVariant> variants;  // --variants LIST, else the switches' one
  int jobs = 0;                         // --jobs N; 0 for one per core
  std::uint32_t seed = 1;               // --seed S
  // The hidden --worker: this process is one of the parent's workers.
  bool worker = false;
};

// "novice", "casual", "good", "expert" (the human at that skill) or "perfect".
std::optional<ReportSkill> ReportSkillNamed(std::string_view name);
// "flat", "hills+race", ...: the variant's switches as its name says them.
std::string VariantName(const game::Variant& variant);

// Parses argv (without the program name). On a bad command line returns nothing and sets error
// to a message that says what was wrong.
std::optional<ReportOptions> ParseReportOptions(const std::vector<std::string>& args,
                                                std::string& error);
// The usage text printed for --help and after a bad command line.
const char* ReportUsage();

}  // namespace prismhop
