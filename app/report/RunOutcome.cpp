/*
 * Turns a run's outcome into one line of space-separated fields and back. Both directions take the
 * names of the endings from ToString, so they cannot drift apart.
 */
#include "app/report/RunOutcome.h"

#include <sstream>

namespace prismhop {

const char* ToString(RunEnd end) {
  switch (end) {
    case RunEnd::Success:
      return "success";
    case RunEnd::Fall:
      return "fall";
    case RunEnd::WrongColor:
      return "wrong_color";
    case RunEnd::Stuck:
      return "stuck";
  }
  return "stuck";
}

std::optional<RunEnd> ParseRunEnd(std::string_view name) {
  // A new ending must be added to this list too, or its name will not parse.
  for (const RunEnd end : {RunEnd::Success, RunEnd::Fall, RunEnd::WrongColor, RunEnd::Stuck}) {
    if (name == ToString(end)) return end;
  }
  return std::nullopt;
}

std::string FormatOutcomeLine(std::size_t index, const RunOutcome& o) {
  std::ostringstream s;
  s << index << ' ' << ToString(o.end) << ' ' << o.score << ' ' << o.landings << ' ' << o.perfect
    << ' ' << o.endRow << ' ' << o.frames;
  return s.str();
}

bool ParseOutcomeLine(const std::string& line, std::size_t& index, RunOutcome& outcome) {
  std::istringstream s(line);
  std::string end;
  // Fields are read into a local, so outcome stays untouched when the line is refused; index may
  // already have been overwritten.
  RunOutcome o;
  if (!(s >> index >> end >> o.score >> o.landings >> o.perfect >> o.endRow >> o.frames))
    return false;
  // One more word after the frames makes the line invalid, while trailing spaces do not.
  std::string rest;
  if (s >> rest) return false;
  const std::optional<RunEnd> parsed = ParseRunEnd(end);
  if (!parsed) return false;
  o.end = *parsed;
  outcome = o;
  return true;
}

}  // namespace prismhop
