// The browser keeps its journal as a tape of numbers that the page writes out as lines. Played the
// same way, a session's tape must hold exactly what the line recorder writes: the same touches,
// notifications and screens in the same frames, the same frame times and the same digests.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "app/session/GameSession.h"
#include "app/session/Journal.h"
#include "app/session/JournalRecorder.h"
#include "app/session/JournalTape.h"

namespace {

using prismhop::Journal;
using prismhop::JournalInput;
using prismhop::JournalScreen;
using prismhop::JournalTape;

constexpr int kFrames = 500;

prismhop::SessionOptions Options() {
  prismhop::SessionOptions options;
  options.autopilot = prismhop::AutopilotKind::Human;
  options.seed = 11u;
  options.startLevel = 2;
  return options;
}

// Plays the same frames every time: the autopilot's touches, and from outside a pause, a resume
// and a turned phone.
template <class Listener>
void Play(Listener& listener) {
  prismhop::GameSession session(Options());
  session.world().screen().SetSize(1080, 1920);
  session.world().screen().SetDpi(440.f);
  std::string error;
  ASSERT_TRUE(session.Start(error)) << error;
  listener.Begin(session);
  for (int frame = 0; frame < kFrames; ++frame) {
    if (frame == 200) session.world().QueuePause(true);
    if (frame == 230) session.world().QueuePause(false);
    if (frame == 300) session.world().screen().SetSize(1920, 1080);
    session.Step(frame % 3 == 0 ? 1.0 / 60.0 : 1.0 / 59.0, true);
  }
  listener.End(session);
}

struct LineListener {
  std::string text;
  prismhop::JournalRecorder recorder{[this](const std::string& line) { (text += line) += '\n'; }};
  void Begin(prismhop::GameSession& session) { recorder.Begin(session); }
  void End(prismhop::GameSession&) { recorder.Finish(); }
};

struct TapeListener {
  JournalTape tape;
  std::vector<double> numbers;
  void Begin(prismhop::GameSession& session) { tape.Begin(session); }
  void End(prismhop::GameSession&) {
    const std::string& bytes = tape.Ended();
    numbers.resize(bytes.size() / sizeof(double));
    std::memcpy(numbers.data(), bytes.data(), numbers.size() * sizeof(double));
    tape.Stop();
  }
};

// The tape read back the way the page's writer reads it.
struct ReadTape {
  std::vector<double> frameTimes;
  std::map<std::int64_t, JournalInput> inputs;
  std::map<std::int64_t, std::string> digests;
  JournalScreen startScreen;
  int starts = 0;
};

JournalScreen ScreenAt(const std::vector<double>& t, std::size_t& i) {
  JournalScreen s;
  s.width = static_cast<int>(t[i]);
  s.height = static_cast<int>(t[i + 1]);
  s.dpi = static_cast<float>(t[i + 2]);
  s.safe = {static_cast<float>(t[i + 3]), static_cast<float>(t[i + 4]),
            static_cast<float>(t[i + 5]), static_cast<float>(t[i + 6])};
  i += 7;
  return s;
}

ReadTape Read(const std::vector<double>& t) {
  ReadTape r;
  for (std::size_t i = 0; i < t.size();) {
    const double tag = t[i++];
    const auto frame = static_cast<std::int64_t>(r.frameTimes.size());
    if (tag >= 0.0 || tag == JournalTape::kFrame) {
      r.frameTimes.push_back(tag >= 0.0 ? tag : t[i++]);
    } else if (tag == JournalTape::kStart) {
      ++r.starts;
      i += 4;
      r.startScreen = ScreenAt(t, i);
    } else if (tag == JournalTape::kTouch) {
      r.inputs[frame].touches.push_back(
          {static_cast<engine::TouchPhase>(t[i]),
           static_cast<int>(t[i + 1]),
           {static_cast<float>(t[i + 2]), static_cast<float>(t[i + 3])}});
      i += 4;
    } else if (tag == JournalTape::kEvent) {
      r.inputs[frame].events.push_back({static_cast<engine::AppEventKind>(t[i]), t[i + 1] != 0.0});
      i += 2;
    } else if (tag == JournalTape::kKey) {
      r.inputs[frame].keys += static_cast<char>(t[i++]);
    } else if (tag == JournalTape::kScreen) {
      r.inputs[frame].screen = ScreenAt(t, i);
    } else if (tag == JournalTape::kDigest) {
      r.digests[frame] = prismhop::JournalDigest(static_cast<std::uint64_t>(t[i]) << 32 |
                                                 static_cast<std::uint64_t>(t[i + 1]));
      i += 2;
    } else {
      ADD_FAILURE() << "unknown record " << tag << " at " << i - 1;
      break;
    }
  }
  return r;
}

TEST(JournalTape, HoldsWhatTheLineRecorderWrites) {
  LineListener lines;
  Play(lines);
  std::string error;
  const std::optional<Journal> journal = Journal::Parse(lines.text, error);
  ASSERT_TRUE(journal) << error;

  TapeListener tape;
  Play(tape);
  const ReadTape read = Read(tape.numbers);

  EXPECT_EQ(read.starts, 1);
  EXPECT_TRUE(read.startScreen == journal->screen);
  EXPECT_EQ(read.frameTimes, journal->frameTimes);
  // The digests every 60 frames and the one that ends the tape.
  ASSERT_EQ(read.digests.size(), journal->digests.size());
  EXPECT_EQ(read.digests, journal->digests);
  ASSERT_EQ(read.inputs.size(), journal->inputs.size());
  for (const auto& [frame, in] : journal->inputs) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    const auto it = read.inputs.find(frame);
    ASSERT_NE(it, read.inputs.end());
    ASSERT_EQ(it->second.touches.size(), in.touches.size());
    for (std::size_t k = 0; k < in.touches.size(); ++k) {
      EXPECT_EQ(it->second.touches[k].phase, in.touches[k].phase);
      EXPECT_EQ(it->second.touches[k].finger, in.touches[k].finger);
      EXPECT_EQ(it->second.touches[k].position, in.touches[k].position);
    }
    ASSERT_EQ(it->second.events.size(), in.events.size());
    for (std::size_t k = 0; k < in.events.size(); ++k) {
      EXPECT_EQ(it->second.events[k].kind, in.events[k].kind);
      EXPECT_EQ(it->second.events[k].value, in.events[k].value);
    }
    EXPECT_EQ(it->second.screen.has_value(), in.screen.has_value());
    if (in.screen && it->second.screen) {
      EXPECT_TRUE(*it->second.screen == *in.screen);
    }
  }
  // What the session was given from outside is all there.
  std::size_t touches = 0, events = 0, screens = 0;
  for (const auto& [frame, in] : read.inputs) {
    touches += in.touches.size();
    events += in.events.size();
    screens += in.screen ? 1 : 0;
  }
  EXPECT_GT(touches, 0u);
  EXPECT_EQ(events, 2u);
  EXPECT_EQ(screens, 1u);
}

// The digest Ended adds is the tape's end only until the next record: a tape taken twice holds it
// once, where it was last taken.
TEST(JournalTape, AnEndedTapeGoesOnWithoutItsEndingDigest) {
  prismhop::GameSession session(Options());
  std::string error;
  ASSERT_TRUE(session.Start(error)) << error;
  JournalTape tape;
  tape.Begin(session);
  for (int frame = 0; frame < 10; ++frame) session.Step(1.0 / 60.0, true);
  const std::size_t first = tape.Ended().size();
  for (int frame = 0; frame < 10; ++frame) session.Step(1.0 / 60.0, true);
  const std::string& bytes = tape.Ended();
  std::vector<double> numbers(bytes.size() / sizeof(double));
  std::memcpy(numbers.data(), bytes.data(), bytes.size());
  tape.Stop();
  const ReadTape read = Read(numbers);
  EXPECT_EQ(read.frameTimes.size(), 20u);
  ASSERT_EQ(read.digests.size(), 1u);
  EXPECT_EQ(read.digests.begin()->first, 20);
  EXPECT_LT(first, bytes.size());
}

}  // namespace
