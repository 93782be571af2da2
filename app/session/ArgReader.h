// ArgReader: the command-line reading that every program's options share — options one at a time,
// their values, whole numbers in a range, the seed, the level, the autopilot's name, the variant's
// switches — with one
// clear message for whatever is wrong and a refusal of any option given twice (a second value
// would silently replace the first; which one was meant cannot be known).
//
//   ArgReader in(args);
//   while (in.Next()) {
//     if (in.Is("--seed")) in.Seed(options.seed);
//     else in.Unknown();
//   }
//   if (in.failed()) -> in.error()
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/session/Autopilot.h"
#include "game/run/Variant.h"

namespace prismhop {

class ArgReader {
 public:
  explicit ArgReader(const std::vector<std::string>& args) : args_(args) {}

  // Moves to the next option; false at the end or once something was wrong.
  bool Next();
  bool Is(const char* name) const { return option_ == name; }
  const std::string& option() const { return option_; }

  // The option's value; false (failed) when there is none.
  bool Value(std::string& out);
  // A value that must not be empty ("--data-dir needs a folder name").
  bool NonEmptyValue(std::string& out, const char* what);
  // A whole number from min to max.
  bool Int(long long min, long long max, long long& out);
  bool Seed(std::uint32_t& out);
  bool Level(std::optional<int>& out);
  bool Autopilot(std::optional<AutopilotKind>& out);
  bool Autopilot(AutopilotKind& out);
  // --flat, --race or --move-platform with on or off: true when the option is one of the three
  // (its value read into variant, or failed), false for any other option.
  bool VariantSwitch(game::Variant& variant);
  // The option's value, on or off.
  bool OnOff(bool& out);
  bool OnOff(std::optional<bool>& out);

  void Unknown() { Fail("unknown option \"" + option_ + "\""); }
  void Fail(std::string message);
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }

  // text as a whole number from min to max (no sign of trailing junk).
  static bool ParseInt(const std::string& text, long long min, long long max, long long& out);

 private:
  const std::vector<std::string>& args_;
  std::size_t next_ = 0;
  std::string option_;
  std::set<std::string> given_;
  std::string error_;
};

}  // namespace prismhop
