// Starts the desktop game for a few frames under a virtual X display (skipped where xvfb-run is
// missing): a hidden window, an offscreen run that writes a PNG, a bad command line; and runs this
// program's own backend tests that need a display (SdlPlatformTest) there.
#include <gtest/gtest.h>

#include <unistd.h>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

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
  EXPECT_NE(r.output.find("[  PASSED  ] 8 tests"), std::string::npos) << r.output;
}

TEST_F(NativeSmokeTest, ABadCommandLineSaysWhatIsWrong) {
  const Result r = RunGame("--size 10");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.output.find("--size wants"), std::string::npos) << r.output;
}

}  // namespace
