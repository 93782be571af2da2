// The analytics SDK: one JSON line per report in the data folder, and a run that never notices
// when the disk refuses.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "engine/services/Services.h"
#include "game/services/Quillo.h"
#include "ServicesTestSupport.h"
#include "support/WorldFixture.h"

namespace game {
namespace {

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
    WorldFixture::TearDown();
  }
  Quillo& MakeSdk() {
    auto& object = engine::GameObject::Create("Quillo");
    engine::DontDestroyOnLoad(object);
    return *object.AddComponent<Quillo>();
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

TEST_F(QuilloTest, EachReportAppendsOneLine) {
  MakeSdk();
  Quillo::OnGameStarted("00007");
  Quillo::OnGameFinished(true, 12.f, "00008");
  Quillo::OnGameFinished(false, 12.f, "00008", json{{"bots", 3}});

  ASSERT_EQ(Quillo::FilePath(), data_.path() / "analytics.jsonl");
  const std::vector<json> lines = FileLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], (json{{"call", "OnGameStarted"}, {"level", "00007"}, {"time", "2024-03-01T20:15:07"}}));
  EXPECT_EQ(lines[1], (json{{"call", "OnGameFinished"},
                            {"level", "00008"},
                            {"completion", true},
                            {"score", 12.0},
                            {"time", "2024-03-01T20:15:07"}}));
  EXPECT_EQ(lines[2]["completion"], false);
  EXPECT_EQ(lines[2]["properties"], (json{{"bots", 3}}));
  EXPECT_EQ(observed_, lines) << "the trace sees what the file got";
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

}  // namespace
}  // namespace game
