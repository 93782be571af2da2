// Starts the desktop game for a few frames under a virtual X display (skipped where xvfb-run is
// missing): a hidden window, an offscreen run that writes a PNG, a window's game recorded and
// replayed, a bad command line; and runs this program's own backend tests that need a display
// (SdlPlatformTest) there.
#include <gtest/gtest.h>

#include <unistd.h>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/headless/HeadlessGame.h"
#include "app/headless/HeadlessOptions.h"
#include "game/services/DataFolder.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#ifndef PRISMHOP_NATIVE_APP
#define PRISMHOP_NATIVE_APP ""  // the desktop game is not part of this build
#endif

namespace {

namespace fs = std::filesystem;

struct Result {
  int exitCode = -1;
  std::string output;
};

// xvfb-run with a screen deep enough for GL. Its search for a free display number starts from
// this process's own, so tests running side by side do not race for the same one.
std::string XvfbRun() {
  return "xvfb-run -a -n " + std::to_string(100 + getpid() % 800) + " -s '-screen 0 1280x1024x24' ";
}

// Runs the command under xvfb-run; leak checks are off in the child, since the GL driver keeps
// allocations of its own until exit.
Result RunUnderXvfb(const std::string& program, const std::string& args) {
  const std::string command = "ASAN_OPTIONS=detect_leaks=0 timeout 300 " + XvfbRun() + "'" +
                              program + "' " + args + " 2>&1";
  Result r;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return r;
  std::array<char, 512> buffer{};
  while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe)) r.output += buffer.data();
  const int status = pclose(pipe);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

Result RunGame(const std::string& args) {
  return RunUnderXvfb(PRISMHOP_NATIVE_APP, args);
}

// How many different colours a PNG holds (0 when it cannot be read), and its size.
std::size_t DistinctColours(const std::string& path, int& width, int& height) {
  int channels = 0;
  unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
  if (!pixels) return 0;
  std::set<std::uint32_t> colours;
  for (int i = 0; i < width * height; ++i) {
    const unsigned char* p = pixels + 4 * i;
    colours.insert((std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2]);
  }
  stbi_image_free(pixels);
  return colours.size();
}

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgb;  // top row first
  std::uint32_t At(int x, int y) const { return rgb[static_cast<std::size_t>(y * width + x)]; }
};

Picture Load(const std::string& path) {
  Picture p;
  int channels = 0;
  unsigned char* pixels = stbi_load(path.c_str(), &p.width, &p.height, &channels, 4);
  if (!pixels) return {};
  for (int i = 0; i < p.width * p.height; ++i) {
    const unsigned char* q = pixels + 4 * i;
    p.rgb.push_back((std::uint32_t{q[0]} << 16) | (std::uint32_t{q[1]} << 8) | q[2]);
  }
  stbi_image_free(pixels);
  return p;
}

// The lines a program printed for its runs ("run 1 level 1 result fall ...").
std::vector<std::string> RunLines(const std::string& output) {
  std::vector<std::string> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("run ", 0) == 0) lines.push_back(line);
  }
  return lines;
}

// Rows of the picture that are one colour from side to side (the background's bands).
int PlainRows(const Picture& p, int from, int to) {
  int plain = 0;
  for (int y = from; y < to; ++y) {
    bool same = true;
    for (int x = 1; x < p.width && same; ++x) same = p.At(x, y) == p.At(0, y);
    plain += same ? 1 : 0;
  }
  return plain;
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class NativeSmokeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string(PRISMHOP_NATIVE_APP).empty()) GTEST_SKIP() << "the desktop game is not built";
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) {
      GTEST_SKIP() << "xvfb-run is not installed";
    }
    folder_ = fs::temp_directory_path() /
              ("prismhop-smoke-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    std::error_code ec;
    if (!folder_.empty()) fs::remove_all(folder_, ec);
  }
  fs::path folder_;
};

TEST_F(NativeSmokeTest, AHiddenWindowPlaysAFewFramesDrawsThemAndSavesOnQuit) {
  // Within 60 frames the autopilot starts a run, which counts a game in the store's memory; the
  // game writes the store on its own only at a scene reload, so the file shows the quit flushed it.
  const fs::path capture = folder_ / "window.png";
  const Result r = RunGame("--hidden --frames 60 --autopilot safe --data-dir '" + folder_.string() +
                           "' --capture '" + capture.string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("60 frames"), std::string::npos) << r.output;
  std::ifstream prefs(folder_ / "prefs.json");
  const std::string text((std::istreambuf_iterator<char>(prefs)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("GAME_COUNT"), std::string::npos) << "the store is flushed on quit\n"
                                                        << r.output;
  // The window's own framebuffer holds the game: the default 450 x 800, and far more than the
  // one clear colour of a frame that drew nothing.
  int w = 0, h = 0;
  EXPECT_GT(DistinctColours(capture.string(), w, h), 50u) << r.output;
  EXPECT_EQ(w, 450);
  EXPECT_EQ(h, 800);
}

// A landscape window: the game in the middle, 9:16 at full height (338 x 600 from x = 281), and
// only the scene's background beside it — a vertical gradient, so each row of both bands is one
// colour, the same on the left and on the right.
TEST_F(NativeSmokeTest, AWideWindowShowsTheGameInACentredColumnAndTheBackgroundBesideIt) {
  const fs::path capture = folder_ / "wide.png";
  const Result r = RunGame("--hidden --frames 45 --autopilot safe --size 900x600 --data-dir '" +
                           folder_.string() + "' --capture '" + capture.string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const Picture p = Load(capture.string());
  ASSERT_EQ(p.width, 900) << r.output;
  ASSERT_EQ(p.height, 600);
  const int columnLeft = 281, columnRight = 281 + 338;
  int badRows = 0;
  std::set<std::uint32_t> inColumn;
  for (int y = 0; y < p.height; ++y) {
    const std::uint32_t band = p.At(0, y);
    bool plain = true;
    for (int x = 0; x < columnLeft - 2; ++x) plain = plain && p.At(x, y) == band;
    for (int x = columnRight + 2; x < p.width; ++x) plain = plain && p.At(x, y) == band;
    badRows += plain ? 0 : 1;
    for (int x = columnLeft; x < columnRight; ++x) inColumn.insert(p.At(x, y));
  }
  EXPECT_EQ(badRows, 0) << "rows where something beside the column is not the background";
  EXPECT_NE(p.At(0, 0), p.At(0, p.height - 1)) << "the background's gradient fills the bands";
  EXPECT_GT(inColumn.size(), 50u) << "the game itself is in the column";
}

TEST_F(NativeSmokeTest, AnOffscreenRunWritesAPngOfTheAskedSize) {
  const fs::path png = folder_ / "shot.png";
  const Result r = RunGame("--screenshot '" + png.string() + "' --frames 30 --size 90x160");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  int w = 0, h = 0;
  EXPECT_GT(DistinctColours(png.string(), w, h), 50u) << r.output;
  EXPECT_EQ(w, 90);
  EXPECT_EQ(h, 160);
}

// The backend tests that need a display, run again from this same program under xvfb-run.
TEST_F(NativeSmokeTest, TheBackendTestsPassUnderAVirtualDisplay) {
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const Result r = RunUnderXvfb(self, "--gtest_filter='SdlPlatformTest.*'");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find("SKIPPED"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("[  PASSED  ] 9 tests"), std::string::npos) << r.output;
}

// A window's game, recorded, plays again exactly: headless (the same run lines, every digest met)
// and in a window, four times as fast, drawn in the journal screen's own shape.
TEST_F(NativeSmokeTest, AWindowsRecordedGameReplaysHeadlessAndInAWindow) {
  const fs::path journal = folder_ / "window.jsonl";
  // A 3:4 window is used whole, so the journal's screen is 3:4; the random finger loses its first
  // run within a few seconds of game.
  const Result recorded =
      RunGame("--hidden --frames 480 --seed 3 --autopilot random --size 240x320 --data-dir '" +
              folder_.string() + "' --record '" + journal.string() + "'");
  ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
  const std::vector<std::string> runs = RunLines(recorded.output);
  ASSERT_FALSE(runs.empty()) << recorded.output;

  prismhop::HeadlessOptions headless;
  headless.replayPath = journal.string();
  std::ostringstream out, err;
  EXPECT_EQ(prismhop::HeadlessGame(headless).Run(out, err), 0) << err.str();
  EXPECT_EQ(RunLines(out.str()), runs);

  const Result watched =
      RunGame("--hidden --replay '" + journal.string() + "' --speed 4 --frames 200");
  ASSERT_EQ(watched.exitCode, 0) << watched.output;
  EXPECT_EQ(RunLines(watched.output), runs);
  EXPECT_NE(watched.output.find("the replay went as the journal did (481 frames"),
            std::string::npos)
      << watched.output;

  // Early in the first run (the end of a run fades to one colour): the 3:4 screen in the 450 x 800
  // window is 450 x 600 from y = 100, the background above and below it, the game inside.
  const fs::path capture = folder_ / "watched.png";
  const Result shot = RunGame("--hidden --replay '" + journal.string() +
                              "' --speed 4 --frames 20 --capture '" + capture.string() + "'");
  ASSERT_EQ(shot.exitCode, 0) << shot.output;
  const Picture p = Load(capture.string());
  ASSERT_EQ(p.height, 800) << shot.output;
  EXPECT_EQ(PlainRows(p, 0, 98) + PlainRows(p, 702, 800), 98 + 98);
  EXPECT_LT(PlainRows(p, 100, 700), 300) << "the game is drawn in the band";
}

// The first digest changed: the window's replay stops there and says so.
TEST_F(NativeSmokeTest, AReplayThatGoesAnotherWayThanItsJournalFails) {
  const fs::path journal = folder_ / "perfect.jsonl";
  prismhop::HeadlessOptions recording;
  recording.runs = 1;
  recording.autopilot = prismhop::AutopilotKind::Perfect;
  recording.dataDir = (folder_ / "data").string();
  recording.recordPath = journal.string();
  std::ostringstream out, err;
  ASSERT_EQ(prismhop::HeadlessGame(recording).Run(out, err), 0) << err.str();
  game::DataFolder::Clear();  // the folder goes with the test
  const std::string text = ReadText(journal);
  std::ofstream(journal) << std::regex_replace(text, std::regex("\"d\":\"[0-9a-f]+\""),
                                               "\"d\":\"0000000000000000\"",
                                               std::regex_constants::format_first_only);
  const Result r = RunGame("--hidden --speed 16 --frames 20 --replay '" + journal.string() + "'");
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("replay diverges at frame 60:"), std::string::npos) << r.output;
}

// A journal that cannot be written or read is refused before any window opens.
TEST_F(NativeSmokeTest, AJournalThatCannotBeWrittenOrReadStopsTheGameBeforeItsWindow) {
  const std::string missing = (folder_ / "missing.jsonl").string();
  const struct {
    std::string args, message;
  } cases[] = {
      {"--hidden --frames 5 --record '" + (folder_ / "no" / "j.jsonl").string() + "'",
       "cannot write the journal file"},
      {"--hidden --frames 5 --replay '" + missing + "'", "cannot read the journal " + missing},
  };
  for (const auto& c : cases) {
    const Result r = RunGame(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
    EXPECT_EQ(r.output.find("in a window"), std::string::npos) << c.args << "\n" << r.output;
  }
}

TEST_F(NativeSmokeTest, ABadCommandLineSaysWhatIsWrong) {
  const Result r = RunGame("--size 10");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.output.find("--size wants"), std::string::npos) << r.output;
}

}  // namespace
