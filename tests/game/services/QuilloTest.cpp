// The analytics SDK: one JSON line per report in the data folder, and a run that never notices
// when the disk refuses.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ServicesTestSupport.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "engine/services/FaultyFileSystem.h"
#include "engine/services/Services.h"
#include "game/services/Quillo.h"
#include "support/WorldFixture.h"

namespace game {
namespace {

using engine::json::Value;
using engine::testing::FaultyFileSystem;
using engine::testing::WorldFixture;
using nlohmann::json;

class QuilloTest : public WorldFixture {
 protected:
  void SetUp() override {
    world().services().clock().SetFixed(engine::DateTime::Make(2024, 3, 1, 20, 15, 7));
    Quillo::observer = [this](const json& line) { observed_.push_back(line); };
  }
  void TearDown() override {
    Quillo::observer = nullptr;
    Quillo::fileSystem = nullptr;
    WorldFixture::TearDown();
  }
  Quillo& MakeSdk() {
    auto& object = engine::GameObject::Create("Quillo");
    engine::DontDestroyOnLoad(object);
    return *object.AddComponent<Quillo>();
  }
  void WriteFile(const std::string& text) const {
    std::ofstream(Quillo::FilePath(), std::ios::binary | std::ios::trunc) << text;
  }
  std::vector<json> FileLines() const {
    std::vector<json> out;
    for (const std::string& line : testing::ReadLines(Quillo::FilePath()))
      out.push_back(json::parse(line, nullptr, false));
    return out;
  }

  testing::ScratchDataFolder data_;
  std::vector<json> observed_;
};

// The lines are byte for byte what the analytics have always received: keys in order, floats as
// doubles ("12.0").
TEST_F(QuilloTest, EachReportAppendsOneLine) {
  MakeSdk();
  Quillo::OnGameStarted("00007");
  Quillo::OnGameFinished(true, 12.f, "00008");
  Quillo::OnGameFinished(false, 12.5f, "00008",
                         Value::Object{{"bots", 3},
                                       {"name", "Zo\xc3\xab"},
                                       {"ratio", 0.1},
                                       {"list", Value::Array{1, 2.5, nullptr, true}},
                                       {"Big", -9007199254740993LL}});
  Quillo::OnGameFinished(false, 0.1f, "lvl\"\\\n\x01");

  ASSERT_EQ(Quillo::FilePath(), data_.path() / "analytics.jsonl");
  EXPECT_EQ(testing::ReadText(Quillo::FilePath()),
            R"({"call":"OnGameStarted","level":"00007","time":"2024-03-01T20:15:07"})"
            "\n"
            R"({"call":"OnGameFinished","completion":true,"level":"00008","score":12.0,)"
            R"("time":"2024-03-01T20:15:07"})"
            "\n"
            R"({"call":"OnGameFinished","completion":false,"level":"00008",)"
            R"("properties":{"Big":-9007199254740993,"bots":3,"list":[1,2.5,null,true],)"
            R"("name":"Zoë","ratio":0.1},"score":12.5,"time":"2024-03-01T20:15:07"})"
            "\n"
            R"({"call":"OnGameFinished","completion":false,"level":"lvl\"\\\n\u0001",)"
            R"("score":0.10000000149011612,"time":"2024-03-01T20:15:07"})"
            "\n");
  EXPECT_EQ(observed_, FileLines()) << "the trace sees what the file got";
}

TEST_F(QuilloTest, ReportsGoToTheLiveSdkAcrossSceneLoadsAndNowhereWithoutOne) {
  Quillo::OnGameStarted("00001");
  EXPECT_FALSE(std::filesystem::exists(Quillo::FilePath())) << "no SDK object, no report";
  EXPECT_TRUE(observed_.empty());

  world().scenes().RegisterScene("Game", [] {});
  world().scenes().LoadScene("Game");
  Quillo& sdk = MakeSdk();
  world().scenes().LoadScene("Game");  // kept across the load
  Quillo::OnGameStarted("00002");
  EXPECT_EQ(sdk.writtenLines, 1);
  EXPECT_EQ(FileLines().size(), 1u);
}

TEST_F(QuilloTest, AFolderThatCannotBeMadeLosesTheReportsQuietly) {
  // A plain file where the data folder should be: every append fails.
  const auto blocker = data_.path() / "blocker";
  { std::ofstream(blocker) << "x"; }
  DataFolder::Set(blocker / "data");
  Quillo& sdk = MakeSdk();
  world().services().log().StartCapture();
  for (int i = 0; i < 5; ++i) {
    Quillo::OnGameStarted("00003");
    Quillo::OnGameFinished(false, 1.f, "00003");
  }
  EXPECT_EQ(sdk.failedWrites, 10);
  EXPECT_EQ(sdk.writtenLines, 0);
  EXPECT_EQ(world().services().log().captured().size(), 1u) << "the first failure only";
  EXPECT_EQ(observed_.size(), 10u) << "the trace still sees what the SDK was told";
  Step(2);  // the frame loop carries on

  // A folder that comes back takes the next report.
  DataFolder::Set(data_.path());
  Quillo::OnGameStarted("00004");
  EXPECT_EQ(sdk.writtenLines, 1);
}

TEST_F(QuilloTest, AnUnwritableFileIsAlsoJustDropped) {
  std::filesystem::create_directories(Quillo::FilePath());  // a folder in the file's place
  Quillo& sdk = MakeSdk();
  world().services().log().StartCapture();
  Quillo::OnGameFinished(true, 3.f, "00005");
  Quillo::OnGameFinished(true, 3.f, "00005");
  EXPECT_EQ(sdk.failedWrites, 2);
  EXPECT_EQ(world().services().log().capturedCount(engine::LogLevel::Warning), 1u);
}

// A full disk cuts a write short or refuses it: either way the file is left exactly as it was,
// and the next report lands as a whole line of its own instead of running on from half of one.
TEST_F(QuilloTest, AFailedAppendLeavesTheFileAsItWasAndTheNextLineLandsWhole) {
  struct Case {
    const char* what;
    std::function<void(FaultyFileSystem&)> fault;
  };
  const Case cases[] = {
      {"a short write", [](FaultyFileSystem& fs) { fs.SetMaxWrite(7); }},
      {"no space at all", [](FaultyFileSystem& fs) { fs.FailEvery("write"); }},
      {"a length that cannot be read", [](FaultyFileSystem& fs) { fs.FailEvery("size"); }},
  };
  Quillo& sdk = MakeSdk();
  world().services().log().StartCapture();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Quillo::OnGameStarted("00001");
    const std::string before = testing::ReadText(Quillo::FilePath());
    const int failedBefore = sdk.failedWrites;

    FaultyFileSystem faulty;
    c.fault(faulty);
    Quillo::fileSystem = &faulty;
    Quillo::OnGameFinished(true, 5.f, "00001");
    Quillo::fileSystem = nullptr;
    EXPECT_EQ(sdk.failedWrites, failedBefore + 1);
    EXPECT_EQ(testing::ReadText(Quillo::FilePath()), before);

    Quillo::OnGameStarted("00002");
    const std::vector<json> lines = FileLines();
    ASSERT_FALSE(lines.empty());
    for (const json& line : lines) EXPECT_FALSE(line.is_discarded());
    EXPECT_EQ(lines.back(), observed_.back());
  }
  ASSERT_EQ(world().services().log().captured().size(), 1u) << "the first failure only";
  EXPECT_NE(world().services().log().captured()[0].find("analytics.jsonl: wrote 7 of "),
            std::string::npos)
      << world().services().log().captured()[0];
}

// Half a line left at the end by an earlier session is cut off when the SDK starts, so the first
// new report starts a line of its own; whole files are left alone.
TEST_F(QuilloTest, ATornLastLineIsCutOffAtStartUp) {
  const std::string whole = "{\"call\":\"OnGameStarted\"}\n";
  struct Case {
    const char* what;
    std::string before, kept;
  };
  const Case cases[] = {
      {"an empty file", "", ""},
      {"whole lines", whole + whole, whole + whole},
      {"a torn last line", whole + "{\"call\":\"OnGa", whole},
      {"nothing but a torn line", "{\"call\":\"OnGa", ""},
      {"a torn line longer than one read", whole + std::string(10000, 'x'), whole},
  };
  world().services().log().StartCapture();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DataFolder::Set(data_.path() / c.what);
    std::filesystem::create_directories(DataFolder::Get());
    WriteFile(c.before);
    const std::size_t warningsBefore = world().services().log().captured().size();

    Quillo& sdk = MakeSdk();
    EXPECT_EQ(testing::ReadText(Quillo::FilePath()), c.kept);
    const bool cut = c.kept != c.before;
    ASSERT_EQ(world().services().log().captured().size(), warningsBefore + (cut ? 1 : 0));
    if (cut) {
      const std::string& warning = world().services().log().captured().back();
      EXPECT_NE(warning.find(Quillo::FilePath().string()), std::string::npos) << warning;
    }

    Quillo::OnGameStarted("00003");
    const std::string after = testing::ReadText(Quillo::FilePath());
    EXPECT_EQ(after, c.kept + observed_.back().dump() + "\n");
    world().scenes().Destroy(sdk.gameObject());
    Step();
  }
}

}  // namespace
}  // namespace game
