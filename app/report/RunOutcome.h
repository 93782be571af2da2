// RunOutcome: how one run of the report went, and the one line a worker process sends it back as:
//   <plan index> <end> <score> <landings> <perfect> <end row> <frames>
// with end one of success, fall, wrong_color, stuck.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace prismhop {

enum class RunEnd { Success, Fall, WrongColor, Stuck };

const char* ToString(RunEnd end);
std::optional<RunEnd> ParseRunEnd(std::string_view name);

struct RunOutcome {
  RunEnd end = RunEnd::Stuck;
  int score = 0;
  // Landings on platforms, and how many of them were perfect.
  int landings = 0;
  int perfect = 0;
  // The track row where a failed run ended (0 for a completed one).
  int endRow = 0;
  long long frames = 0;

  friend bool operator==(const RunOutcome&, const RunOutcome&) = default;
};

std::string FormatOutcomeLine(std::size_t index, const RunOutcome& outcome);
// False for a line that is not one FormatOutcomeLine writes.
bool ParseOutcomeLine(const std::string& line, std::size_t& index, RunOutcome& outcome);

}  // namespace prismhop
