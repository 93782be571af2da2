// NativeOptions: the command line of the desktop game (`./play`, `./play --screenshot FILE ...`).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/session/Autopilot.h"
#include "game/run/Variant.h"

namespace prismhop {

struct NativeOptions {
  // --screenshot FILE: play offscreen (no window, drawing into an image of --size pixels)
  // for --frames frames at a fixed 1/60 s, then write the last frame to FILE as a PNG.
  std::string screenshotPath;
  // --frames N: stop after N frames (a window closes itself; 0 = play until closed). A screenshot
  // takes kDefaultScreenshotFrames when not given.
  int frames = 0;
  static constexpr int kDefaultScreenshotFrames = 240;
  // --autopilot K: the fake finger plays (a screenshot always has one; safe unless given).
  std::optional<AutopilotKind> autopilot;
  std::optional<int> level;           // --level L: stored level to start from
  std::optional<std::uint32_t> seed;  // --seed S (default: 1 offscreen, the clock in a window)
  // --size WxH: the window in points (default 450x800), or the screenshot in pixels (720x1280).
  std::optional<int> width;
  std::optional<int> height;
  bool hidden = false;  // --hidden: the window never shows (smoke tests)
  // --capture FILE: with --frames, the window's last frame is also written as a PNG (what the
  // player saw, drawable size and all).
  std::string capturePath;
  game::Variant variant;  // --flat, --race, --move-platform
  std::string dataDir;    // --data-dir DIR (default: SDL's folder for the user; offscreen: a
                          // temporary folder, so a screenshot never touches the player's progress)
  // --cues on|off: the colour cues for this run of the program, whatever the stored choice.
  std::optional<bool> colorCues;
  // --record FILE: the runs are written to FILE as a journal, to replay them exactly.
  std::string recordPath;
  // --replay FILE: a journal played back to watch, under its own start and input (and with
  // --screenshot, frame --frames of it as the PNG).
  std::string replayPath;
  // --speed N: journal frames played per frame shown while watching (1 to kMaxSpeed).
  int speed = 1;
  static constexpr int kMaxSpeed = 16;

  bool offscreen() const { return !screenshotPath.empty(); }
  bool replay() const { return !replayPath.empty(); }
};

// Parses argv (without the program name). On a bad command line returns nothing and sets error.
std::optional<NativeOptions> ParseNativeOptions(const std::vector<std::string>& args,
                                                std::string& error);
const char* NativeUsage();

}  // namespace prismhop
