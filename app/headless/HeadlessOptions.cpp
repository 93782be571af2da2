#include "app/headless/HeadlessOptions.h"

#include <charconv>
#include <limits>
#include <set>

namespace prismhop {

namespace {

bool ParseInt(const std::string& text, long long min, long long max, long long& out) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  auto [ptr, ec] = std::from_chars(begin, end, out);
  return ec == std::errc() && ptr == end && out >= min && out <= max;
}

}  // namespace

const char* ToString(AutopilotKind kind) {
  switch (kind) {
    case AutopilotKind::Safe:
      return "safe";
    case AutopilotKind::Perfect:
      return "perfect";
    case AutopilotKind::Human:
      return "human";
    case AutopilotKind::Random:
      return "random";
  }
  return "safe";
}

const char* HeadlessUsage() {
  return "usage: play --headless [--runs N | --levels N] [--seed S] [--level L] [--data-dir DIR]\n"
         "                       [--autopilot safe|perfect|human|random] [--trace FILE]\n"
         "  --runs N       play exactly N runs\n"
         "  --levels N     play until N levels were completed (a failed run replays its level)\n"
         "  --seed S       seed of every random draw (default 1)\n"
         "  --level L      store level L as the level to play before the first run\n"
         "  --data-dir DIR preferences, analytics and notifications (default: the user's data "
         "folder)\n"
         "  --autopilot K  how the fake finger plays (default safe)\n"
         "  --trace FILE   write what the runs did as JSON lines\n"
         "Without --runs or --levels one level is played.\n";
}

std::optional<HeadlessOptions> ParseHeadlessOptions(const std::vector<std::string>& args,
                                                    std::string& error) {
  HeadlessOptions o;
  constexpr long long kIntMax = std::numeric_limits<int>::max();
  // A second value would silently replace the first; which one was meant cannot be known.
  std::set<std::string> given;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (!given.insert(a).second) {
      error = a + " given twice";
      return std::nullopt;
    }
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    long long n = 0;
    if (a == "--headless") {
      continue;
    } else if (a == "--runs" || a == "--levels") {
      if (!value(v)) return std::nullopt;
      if (!ParseInt(v, 1, 1000000, n)) {
        error = a + " wants a whole number from 1 to 1000000, not \"" + v + "\"";
        return std::nullopt;
      }
      (a == "--runs" ? o.runs : o.levels) = static_cast<int>(n);
    } else if (a == "--seed") {
      if (!value(v)) return std::nullopt;
      if (!ParseInt(v, 0, std::numeric_limits<std::uint32_t>::max(), n)) {
        error = "--seed wants a whole number from 0 to 4294967295, not \"" + v + "\"";
        return std::nullopt;
      }
      o.seed = static_cast<std::uint32_t>(n);
    } else if (a == "--level") {
      if (!value(v)) return std::nullopt;
      if (!ParseInt(v, -kIntMax - 1, kIntMax, n)) {
        error = "--level wants a whole number, not \"" + v + "\"";
        return std::nullopt;
      }
      o.level = static_cast<int>(n);
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return std::nullopt;
      if (o.dataDir.empty()) {
        error = "--data-dir needs a folder name";
        return std::nullopt;
      }
    } else if (a == "--trace") {
      if (!value(o.tracePath)) return std::nullopt;
    } else if (a == "--autopilot") {
      if (!value(v)) return std::nullopt;
      if (v == "safe") {
        o.autopilot = AutopilotKind::Safe;
      } else if (v == "perfect") {
        o.autopilot = AutopilotKind::Perfect;
      } else if (v == "human") {
        o.autopilot = AutopilotKind::Human;
      } else if (v == "random") {
        o.autopilot = AutopilotKind::Random;
      } else {
        error = "--autopilot wants safe, perfect, human or random, not \"" + v + "\"";
        return std::nullopt;
      }
    } else {
      error = "unknown option \"" + a + "\"";
      return std::nullopt;
    }
  }
  if (o.runs && o.levels) {
    error = "--runs and --levels cannot be used together";
    return std::nullopt;
  }
  return o;
}

}  // namespace prismhop
