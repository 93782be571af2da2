/*
 * Walks the argument list with a single position that Next and the value readers share, so reading
 * a value also steps past it. Errors are recorded, not thrown: once one is set, Next returns false
 * and the caller's loop ends.
 */
#include "app/session/ArgReader.h"

#include <charconv>
#include <limits>
#include <string_view>

namespace prismhop {

bool ArgReader::Next() {
  if (failed() || next_ >= args_.size()) return false;
  option_ = args_[next_++];
  // insert reports false in second when the name is already in the set.
  if (!given_.insert(option_).second) {
    Fail(option_ + " given twice");
    return false;
  }
  return true;
}

void ArgReader::Fail(std::string message) {
  // The first message wins; later ones are dropped.
  if (error_.empty()) error_ = std::move(message);
}

bool ArgReader::Value(std::string& out) {
  if (next_ >= args_.size()) {
    Fail(option_ + " needs a value");
    return false;
  }
  out = args_[next_++];
  return true;
}

bool ArgReader::VariantSwitch(game::Variant& variant) {
  // Searching backwards from position 0 can match only there, which makes this a prefix test.
  if (option_.rfind("--", 0) != 0) return false;
  bool* on = variant.SwitchNamed(std::string_view(option_).substr(2));
  if (!on) return false;
  // Writes straight into the variant through the pointer. A bad value still returns true, since
  // the option was recognised; the failure shows in failed().
  OnOff(*on);
  return true;
}

bool ArgReader::OnOff(bool& out) {
  std::string v;
  if (!Value(v)) return false;
  if (v != "on" && v != "off") {
    Fail(option_ + " wants on or off, not \"" + v + "\"");
    return false;
  }
  out = v == "on";
  return true;
}

bool ArgReader::OnOff(std::optional<bool>& out) {
  bool on = false;
  if (!OnOff(on)) return false;
  out = on;
  return true;
}

bool ArgReader::NonEmptyValue(std::string& out, const char* what) {
  if (!Value(out)) return false;
  if (!out.empty()) return true;
  Fail(option_ + " needs " + what);
  return false;
}

// "12x" fails because parsing stops before the end, and "+5" because from_chars takes no plus
// sign. An out-of-range number is still left in out, so use it only on true.
bool ArgReader::ParseInt(const std::string& text, long long min, long long max, long long& out) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  auto [ptr, ec] = std::from_chars(begin, end, out);
  return ec == std::errc() && ptr == end && out >= min && out <= max;
}

bool ArgReader::Int(long long min, long long max, long long& out) {
  std::string v;
  if (!Value(v)) return false;
  if (ParseInt(v, min, max, out)) return true;
  Fail(option_ + " wants a whole number from " + std::to_string(min) + " to " +
       std::to_string(max) + ", not \"" + v + "\"");
  return false;
}

bool ArgReader::Seed(std::uint32_t& out) {
  long long n = 0;
  // The limits make the cast below lossless.
  if (!Int(0, std::numeric_limits<std::uint32_t>::max(), n)) return false;
  out = static_cast<std::uint32_t>(n);
  return true;
}

bool ArgReader::Level(std::optional<int>& out) {
  std::string v;
  if (!Value(v)) return false;
  long long n = 0;
  constexpr long long kIntMax = std::numeric_limits<int>::max();
  // The lower bound is the smallest int, computed in long long to avoid overflow. Only the fit
  // into int is checked here, not whether such a level exists.
  if (!ParseInt(v, -kIntMax - 1, kIntMax, n)) {
    Fail(option_ + " wants a whole number, not \"" + v + "\"");
    return false;
  }
  out = static_cast<int>(n);
  return true;
}

bool ArgReader::Autopilot(std::optional<AutopilotKind>& out) {
  std::string v;
  if (!Value(v)) return false;
  // An unknown name leaves out empty, replacing whatever it held.
  out = ParseAutopilotKind(v);
  if (out) return true;
  Fail(option_ + " wants " + kAutopilotNames + ", not \"" + v + "\"");
  return false;
}

bool ArgReader::Autopilot(AutopilotKind& out) {
  std::optional<AutopilotKind> kind;
  if (!Autopilot(kind)) return false;
  out = *kind;
  return true;
}

}  // namespace prismhop
