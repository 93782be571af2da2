/*
 * Turns the desktop command line into NativeOptions and holds its usage text. Parsing runs in
 * three steps: a loop reads the options one by one, CheckCombinations refuses those that do not go
 * together, and the screenshot defaults are filled in last. The loop also notes which start option
 * was given and whether a speed was, since the finished options alone cannot tell. Errors collect
 * in the ArgReader and are looked at once, after the checks.
 */
#include "app/native/NativeOptions.h"

#include "app/session/ArgReader.h"

namespace prismhop {

namespace {

// The largest side we accept: far past any screen, well short of a GL framebuffer limit.
constexpr long long kMaxSide = 8192;

// Splits at the first x, so "720x1280" gives 720 and 1280. Both sides must be from 16 to 8192;
// width and height are written only when both pass, so "720x10" leaves them untouched.
bool ParseSize(const std::string& text, int& width, int& height) {
  const auto x = text.find('x');
  if (x == std::string::npos) return false;
  long long w = 0, h = 0;
  if (!ArgReader::ParseInt(text.substr(0, x), 16, kMaxSide, w)) return false;
  if (!ArgReader::ParseInt(text.substr(x + 1), 16, kMaxSide, h)) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

// The options that set how the game starts or what it records, which a replay takes from its
// journal instead.
bool IsStartOption(const std::string& option) {
  // An option that changes how a game starts has to be listed here, or a replay would accept it
  // without a word. --size and --frames are left out because a replay may set them.
  for (const char* name : {"--seed", "--level", "--autopilot", "--record", "--flat", "--race",
                           "--move-platform", "--cues", "--data-dir"}) {
    if (option == name) return true;
  }
  return false;
}

// Reports at most one bad combination, and none when reading the options has already failed, so
// that the earlier message stands.
void CheckCombinations(const NativeOptions& o, const std::string& startOption, bool speedGiven,
                       ArgReader& in) {
  if (in.failed()) return;
  // frames is 0 only when --frames was not given, since the parser takes nothing below 1.
  if (!o.capturePath.empty() && (o.offscreen() || o.frames == 0)) {
    in.Fail("--capture goes with a window and --frames N (a screenshot writes its own file)");
  } else if (o.replay() && !startOption.empty()) {
    in.Fail("--replay plays the journal's runs as they started; it cannot be used with " +
            startOption);
  } else if (speedGiven && (!o.replay() || o.offscreen())) {
    // Goes by whether the option was given, not by its value: "--speed 1" without --replay is
    // refused too, though 1 is the default.
    in.Fail("--speed goes with --replay in a window");
  }
}

}  // namespace

const char* NativeUsage() {
  return "usage: play [--autopilot K] [--level L] [--seed S] [--size WxH] [--data-dir DIR]\n"
         "            [--frames N [--capture FILE]] [--hidden] [--record FILE]\n"
         "       play --screenshot FILE [--frames N] [--autopilot K] [--level L] [--seed S]\n"
         "            [--size WxH] [--record FILE]\n"
         "  both also take [--flat on|off] [--race on|off] [--move-platform on|off]\n"
         "            [--cues on|off]\n"
         "       play --replay FILE [--speed N] [--size WxH] [--frames N [--capture FILE]]\n"
         "            [--hidden]\n"
         "       play --screenshot FILE --replay FILE [--frames N] [--size WxH]\n"
         "  --screenshot FILE  play offscreen and write the last frame as a PNG\n"
         "  --frames N         stop after N frames (a screenshot's default: 240, 4 s of play)\n"
         "  --record FILE      write the runs as a journal (their start and every input)\n"
         "  --replay FILE      watch a journal's runs again, exit 1 where they go another way\n"
         "  --speed N          with --replay: N journal frames a frame shown, 1 to 16 (1)\n"
         "  --autopilot K      safe, perfect, human or random: a fake finger plays\n"
         "  --level L          store level L as the level to play first\n"
         "  --seed S           seed of every random draw\n"
         "  --size WxH         window size in points (450x800), screenshot size in pixels "
         "(720x1280)\n"
         "  --data-dir DIR     preferences, analytics and notifications\n"
         "  --capture FILE     with --frames: write the window's last frame as a PNG\n"
         "  --hidden           never show the window\n"
         "  --flat, --race, --move-platform on|off\n"
         "                     the variant's switches (default: the build's, flat on, the "
         "others off)\n"
         "  --cues on|off      each game colour's shape on the pieces and the ball (default: "
         "the stored choice, which this leaves as it is)\n";
}

std::optional<NativeOptions> ParseNativeOptions(const std::vector<std::string>& args,
                                                std::string& error) {
  NativeOptions o;
  ArgReader in(args);
  long long n = 0;
  std::string v;
  // The last option given that says how the game starts: a replay starts as its journal did.
  std::string startOption;
  // Needed because o.speed is 1 both by default and after "--speed 1".
  bool speedGiven = false;
  while (in.Next()) {
    if (IsStartOption(in.option())) startOption = in.option();
    if (in.Is("--screenshot")) {
      in.NonEmptyValue(o.screenshotPath, "a file name");
    } else if (in.Is("--frames")) {
      if (in.Int(1, 100000000, n)) o.frames = static_cast<int>(n);
    } else if (in.Is("--autopilot")) {
      in.Autopilot(o.autopilot);
    } else if (in.Is("--level")) {
      in.Level(o.level);
    } else if (in.Is("--seed")) {
      std::uint32_t seed = 0;
      // The seed stays unset unless one was read, which lets NativeGame choose: 1 for a
      // screenshot, the clock for a window.
      if (in.Seed(seed)) o.seed = seed;
    } else if (in.Is("--size")) {
      int w = 0, h = 0;
      // With no value there is nothing to parse, so reading stops here and the code after the loop
      // deals with the result.
      if (!in.Value(v)) break;
      if (!ParseSize(v, w, h))
        in.Fail("--size wants WIDTHxHEIGHT, each from 16 to 8192, not \"" + v + "\"");
      // After a bad size these store zeros, but the failure recorded above means the options are
      // never returned.
      o.width = w;
      o.height = h;
    } else if (in.Is("--data-dir")) {
      in.NonEmptyValue(o.dataDir, "a folder name");
    } else if (in.Is("--capture")) {
      in.Value(o.capturePath);
    } else if (in.Is("--hidden")) {
      o.hidden = true;
    } else if (in.Is("--cues")) {
      in.OnOff(o.colorCues);
    } else if (in.Is("--record")) {
      in.NonEmptyValue(o.recordPath, "a file name");
    } else if (in.Is("--replay")) {
      in.NonEmptyValue(o.replayPath, "a file name");
    } else if (in.Is("--speed")) {
      if (in.Int(1, NativeOptions::kMaxSpeed, n)) o.speed = static_cast<int>(n);
      speedGiven = true;
    } else if (in.VariantSwitch(o.variant)) {
      continue;
    } else {
      in.Unknown();
    }
  }
  CheckCombinations(o, startOption, speedGiven, in);
  if (in.failed()) {
    error = in.error();
    return std::nullopt;
  }
  // Applies to a replay as well: without --frames its picture is taken after 240 frames, which is
  // 4 seconds at 1/60 s each.
  if (o.offscreen() && o.frames == 0) o.frames = NativeOptions::kDefaultScreenshotFrames;
  // A screenshot has no player, so a finger must be supplied. A replay brings its own touches, and
  // a window without --autopilot keeps the value empty.
  if (o.offscreen() && !o.replay() && !o.autopilot) o.autopilot = AutopilotKind::Safe;
  return o;
}

}  // namespace prismhop
