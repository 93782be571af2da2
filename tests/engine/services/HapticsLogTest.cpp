// Haptics counting and forwarding; log capture and redirection.
#include <gtest/gtest.h>

#include <vector>

#include "engine/services/Haptics.h"
#include "engine/services/Log.h"

namespace engine::testing {
namespace {

// Drives a Haptics object and a Log directly and compares what each one recorded with what reached
// the callback plugged into it. Haptics counts calls whether or not a backend is set, so those
// made before SetBackend are counted but not played. Log passes lines to its sink until a capture
// starts, then holds them back unless the capture echoes.
TEST(Haptics, CountsEachKindAndForwardsToTheBackend) {
  Haptics haptics;
  EXPECT_FALSE(haptics.canVibrate());
  haptics.Success();
  haptics.LightImpact();
  haptics.LightImpact();

  std::vector<HapticKind> played;
  haptics.SetBackend([&](HapticKind kind) { played.push_back(kind); });
  EXPECT_TRUE(haptics.canVibrate());
  haptics.Failure();
  haptics.HeavyImpact();
  haptics.Vibrate();

  EXPECT_EQ(haptics.count(HapticKind::Success), 1);
  EXPECT_EQ(haptics.count(HapticKind::LightImpact), 2);
  EXPECT_EQ(haptics.count(HapticKind::Failure), 1);
  EXPECT_EQ(haptics.count(HapticKind::HeavyImpact), 1);
  EXPECT_EQ(haptics.count(HapticKind::DefaultVibration), 1);
  // Three calls came before the backend was set and three after: 1 + 2 + 1 + 1 + 1 = 6, while
  // played holds just the last three.
  EXPECT_EQ(haptics.total(), 6);
  EXPECT_EQ(played, (std::vector<HapticKind>{HapticKind::Failure, HapticKind::HeavyImpact,
                                             HapticKind::DefaultVibration}));

  haptics.SetBackend({});
  EXPECT_FALSE(haptics.canVibrate());
  haptics.ResetCounts();
  EXPECT_EQ(haptics.total(), 0);
}

TEST(Log, CapturesLinesAsWrittenAndOtherwiseFeedsTheSink) {
  Log log;
  std::vector<std::string> sunk;
  log.SetSink([&](LogLevel, const std::string& line) { sunk.push_back(line); });
  log.Info("before");
  log.StartCapture();
  log.Info("game over Fall");
  log.Error("NO COLOR");
  EXPECT_EQ(log.captured(), (std::vector<std::string>{"game over Fall", "NO COLOR"}));
  EXPECT_EQ(log.capturedCount(LogLevel::Error), 1u);
  EXPECT_EQ(sunk, std::vector<std::string>{"before"});

  log.StartCapture(/*echo=*/true);
  log.Warning("both");
  EXPECT_EQ(sunk.back(), "both");
  log.StopCapture();
  log.Info("after");
  // Two lines from the first capture plus "both" make 3: starting the second capture kept the
  // earlier lines, and "after" came too late to be added.
  EXPECT_EQ(log.captured().size(), 3u);
  EXPECT_EQ(sunk.back(), "after");
}

}  // namespace
}  // namespace engine::testing
