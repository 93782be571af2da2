#include "app/native/NativeOptions.h"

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

// The largest side we accept: far past any screen, well short of a GL framebuffer limit.
constexpr long long kMaxSide = 8192;

bool ParseSize(const std::string& text, int& width, int& height) {
  const auto x = text.find('x');
  if (x == std::string::npos) return false;
  long long w = 0, h = 0;
  if (!ParseInt(text.substr(0, x), 16, kMaxSide, w)) return false;
  if (!ParseInt(text.substr(x + 1), 16, kMaxSide, h)) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

}  // namespace

const char* NativeUsage() {
  return "usage: play [--autopilot K] [--level L] [--seed S] [--size WxH] [--data-dir DIR]\n"
         "            [--frames N [--capture FILE]] [--hidden]\n"
         "       play --screenshot FILE [--frames N] [--autopilot K] [--level L] [--seed S]\n"
         "            [--size WxH]\n"
         "  --screenshot FILE  play offscreen and write the last frame as a PNG\n"
         "  --frames N         stop after N frames (a screenshot's default: 240, 4 s of play)\n"
         "  --autopilot K      safe, perfect, human or random: a fake finger plays\n"
         "  --level L          store level L as the level to play first\n"
         "  --seed S           seed of every random draw\n"
         "  --size WxH         window size in points (450x800), screenshot size in pixels "
         "(720x1280)\n"
         "  --data-dir DIR     preferences, analytics and notifications\n"
         "  --capture FILE     with --frames: write the window's last frame as a PNG\n"
         "  --hidden           never show the window\n";
}

std::optional<NativeOptions> ParseNativeOptions(const std::vector<std::string>& args,
                                                std::string& error) {
  NativeOptions o;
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
    if (a == "--screenshot") {
      if (!value(o.screenshotPath)) return std::nullopt;
      if (o.screenshotPath.empty()) {
        error = "--screenshot needs a file name";
        return std::nullopt;
      }
    } else if (a == "--frames") {
      if (!value(v)) return std::nullopt;
      if (!ParseInt(v, 1, 100000000, n)) {
        error = "--frames wants a whole number from 1 to 100000000, not \"" + v + "\"";
        return std::nullopt;
      }
      o.frames = static_cast<int>(n);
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
    } else if (a == "--level") {
      if (!value(v)) return std::nullopt;
      if (!ParseInt(v, -kIntMax - 1, kIntMax, n)) {
        error = "--level wants a whole number, not \"" + v + "\"";
        return std::nullopt;
      }
      o.level = static_cast<int>(n);
    } else if (a == "--seed") {
      if (!value(v)) return std::nullopt;
      if (!ParseInt(v, 0, std::numeric_limits<std::uint32_t>::max(), n)) {
        error = "--seed wants a whole number from 0 to 4294967295, not \"" + v + "\"";
        return std::nullopt;
      }
      o.seed = static_cast<std::uint32_t>(n);
    } else if (a == "--size") {
      if (!value(v)) return std::nullopt;
      int w = 0, h = 0;
      if (!ParseSize(v, w, h)) {
        error = "--size wants WIDTHxHEIGHT, each from 16 to 8192, not \"" + v + "\"";
        return std::nullopt;
      }
      o.width = w;
      o.height = h;
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return std::nullopt;
      if (o.dataDir.empty()) {
        error = "--data-dir needs a folder name";
        return std::nullopt;
      }
    } else if (a == "--capture") {
      if (!value(o.capturePath)) return std::nullopt;
    } else if (a == "--hidden") {
      o.hidden = true;
    } else {
      error = "unknown option \"" + a + "\"";
      return std::nullopt;
    }
  }
  if (!o.capturePath.empty() && (o.offscreen() || o.frames == 0)) {
    error = "--capture goes with a window and --frames N (a screenshot writes its own file)";
    return std::nullopt;
  }
  if (o.offscreen() && o.frames == 0) o.frames = NativeOptions::kDefaultScreenshotFrames;
  if (o.offscreen() && !o.autopilot) o.autopilot = AutopilotKind::Safe;
  return o;
}

}  // namespace prismhop
