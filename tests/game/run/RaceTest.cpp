// The race: how many bots a level clones and where they start, every racer's place on its label,
// and the bots themselves — where they stand, how they fade by distance, how they hop and surge,
// and that they never end a run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "RunFixture.h"
#include "engine/audio/NullAudio.h"
#include "engine/render/Renderer.h"
#include "engine/tween/TweenManager.h"
#include "game/actors/Bot.h"
#include "game/actors/Ranking.h"
#include "game/persistence/Util.h"

namespace game {
namespace {

TEST(RaceRules, BotsPerLevelAndPlaceTexts) {
  const std::vector<std::pair<int, int>> bots = {{1, 3},  {2, 7},  {3, 11},
                                                 {4, 15}, {5, 19}, {30, 19}};
  for (const auto& [level, count] : bots)
    EXPECT_EQ(GameManager::BotsForLevel(level), count) << level;

  const std::vector<std::pair<int, std::string>> places = {
      {1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},   {11, "11th"}, {12, "12th"},
      {13, "13th"}, {20, "20th"}, {21, "21th"}, {22, "22th"}, {23, "23th"}, {0, "0th"}};
  for (const auto& [rank, text] : places) EXPECT_EQ(Util::GetRankString(rank), text) << rank;
}

TEST(RaceRules, ABotFadesByItsDistanceAheadOfTheBall) {
  const struct {
    float ahead, body, label;
  } cases[] = {
      {-8.f, Bot::kNearBodyAlpha, Bot::kNearLabelAlpha},  // behind
      {0.f, Bot::kNearBodyAlpha, Bot::kNearLabelAlpha},   // level with it
      {3.f, 0.5411765f, 0.65f},
      {6.f, 1.f, 1.f},
      {30.f, 1.f, 1.f},
      {51.7f, 0.8333333f, 0.8333333f},  // fading out far ahead...
      {53.f, 0.f, 0.f},                 // ...and gone
  };
  for (const auto& c : cases) {
    const Bot::Fade f = Bot::FadeFor(c.ahead);
    EXPECT_NEAR(f.body, c.body, 1e-5f) << c.ahead;
    EXPECT_NEAR(f.label, c.label, 1e-5f) << c.ahead;
  }
  // On top of that a label keeps clear of the ball and its next rows, and of the far pack.
  const std::pair<float, float> clear[] = {{-8.f, 1.f}, {-3.f, 0.f}, {0.f, 0.f},   {4.f, 0.f},
                                           {7.5f, 1.f}, {28.f, 1.f}, {34.f, 0.5f}, {45.f, 0.f}};
  for (const auto& [ahead, left] : clear)
    EXPECT_NEAR(Bot::LabelClearance(ahead), left, 1e-5f) << ahead;
}

class RaceTest : public testing::RunFixture {
 protected:
  void SetUp() override {
    GameManager::UseVariant({true, true, false});
    tune = [this](GameManager& g) {
      g.botPrefab = templates::Bot();
      // The ball races too: a place label of its own.
      auto* ranking = g.player->gameObject().AddComponent<Ranking>();
      ranking->playerModel = g.player->playerModel;
      engine::GameObject& label = engine::GameObject::Create("Place");
      ranking->worldLabel = ballLabel = label.AddComponent<engine::TextLabel>();
      g.CURRENT_LEVEL = level;
    };
  }

  void Start(int atLevel) {
    level = atLevel;
    prefs().SetInt("CURRENT_LEVEL", atLevel);
    Load();
    GameAssets& a = GameAssets::Get();
    ColorManager* colors = ColorManager::instance.get();
    colors->materialBotRED = a.botRED;
    colors->materialBotGREEN = a.botGREEN;
    colors->materialBotBLUE = a.botBLUE;
    StepSeconds(0.2);  // the bots stand on their rows
  }

  // Play starts with the ball standing still on the first row: it never lands, so nothing but the
  // bots could end the run.
  void Play() {
    EventManager::onGameStart->Remove(player, &Player::DOStart);
    gm->OnSwipeStart({500.f, 900.f});
    for (Bot* b : Bots()) b->canSpeedUp = false;
  }

  std::vector<Bot*> Bots() const { return gm->listBots; }
  static std::string LabelOf(const Bot* b) { return b->worldLabel->text(); }

  int level = 1;
  engine::TextLabel* ballLabel = nullptr;
};

TEST_F(RaceTest, ALevelClonesItsBotsOntoTheirStartRowsWithTheirDraws) {
  Start(5);
  const std::vector<Bot*> bots = Bots();
  ASSERT_EQ(bots.size(), 19u);
  EXPECT_EQ(gm->numOfRacer, 19);
  std::set<std::string> names;
  for (const Bot* b : bots) names.insert(b->gameObject().name());
  for (int i = 0; i < 19; ++i) EXPECT_TRUE(names.count("Bot(" + std::to_string(i) + ")")) << i;

  // Rows 1 to 12 one after the other, then two or three rows apart.
  for (std::size_t i = 0; i < bots.size(); ++i) {
    const int rank = bots[i]->rankingAtStart;
    if (i < 12) {
      EXPECT_EQ(rank, static_cast<int>(i) + 1);
    } else {
      const int step = rank - bots[i - 1]->rankingAtStart;
      EXPECT_TRUE(step == 2 || step == 3) << i << ": " << step;
    }
    // Standing on its row, in a lane, opaque until play starts.
    const engine::Vec3 at = bots[i]->playerModel->position();
    EXPECT_FLOAT_EQ(at.z, 4.f * static_cast<float>(rank)) << i;
    EXPECT_TRUE(at.x == -4.f || at.x == 0.f || at.x == 4.f) << i << ": " << at.x;
    EXPECT_FLOAT_EQ(bots[i]->m_renderer->opacity(), 1.f);
    EXPECT_EQ(bots[i]->playerModel->parent(), nullptr) << "the model leaves the root";
    EXPECT_GE(bots[i]->defaultSpeed(), 0.9f);
    EXPECT_LE(bots[i]->defaultSpeed(), 1.21f);
    EXPECT_GE(bots[i]->approachDistance(), 10.f);
    EXPECT_LE(bots[i]->approachDistance(), 25.f);
  }
  // The foremost racer is 1st, the ball (behind them all) 20th.
  EXPECT_EQ(ballLabel->text(), "20th");
  EXPECT_EQ(LabelOf(bots.back()), "1st");
}

TEST_F(RaceTest, PlacesFollowTheRacersAndFreezeOnceTheLevelIsDone) {
  Start(1);
  const std::vector<Bot*> bots = Bots();
  ASSERT_EQ(bots.size(), 3u);
  EXPECT_EQ(ballLabel->text(), "4th");
  // The ball jumps ahead of everyone: at the next count it is 1st.
  player->transform().SetPosition({0.f, 0.f, 100.f});
  gm->ONBOUNCE();
  EXPECT_EQ(ballLabel->text(), "1st");
  EXPECT_EQ(gm->PlayerRank(), 1);

  // A finished bot leaves the count and keeps its label; the others count on from 2.
  Bot* first = bots.back();
  player->transform().SetPosition({0.f, 0.f, 0.f});
  gm->ONBOUNCE();
  const std::string kept = LabelOf(first);
  std::erase(gm->rankings, first->gameObject().GetComponent<Ranking>());
  gm->ONBOUNCE();
  EXPECT_EQ(LabelOf(first), kept);
  std::vector<std::string> others;
  for (Ranking* r : gm->rankings) others.push_back(r->worldLabel->text());
  std::sort(others.begin(), others.end());
  EXPECT_EQ(others, (std::vector<std::string>{"2nd", "3rd", "4th"}));

  // Completed: nothing is renumbered any more.
  gm->raceIsDone = true;
  player->transform().SetPosition({0.f, 0.f, 100.f});
  gm->ONBOUNCE();
  EXPECT_EQ(ballLabel->text(), "4th");
}

TEST_F(RaceTest, TakingAPlaceTicksOnlyWhileTheBallRaces) {
  Start(1);
  engine::Audio& audio = world().services().audio();
  audio.Start();
  const auto ticks = [&] {
    const auto& log = static_cast<const engine::NullAudio&>(audio.backend()).log();
    return std::count_if(log.begin(), log.end(),
                         [](const engine::PlayRecord& r) { return r.sound == "overtake"; });
  };
  // Before the first swipe the places are counted, but nobody races yet.
  player->transform().SetPosition({0.f, 0.f, 100.f});
  gm->ONBOUNCE();
  EXPECT_EQ(ticks(), 0);
  player->transform().SetPosition({0.f, 0.f, 0.f});
  gm->ONBOUNCE();
  Play();
  player->transform().SetPosition({0.f, 0.f, 100.f});
  gm->ONBOUNCE();
  EXPECT_EQ(ticks(), 1) << "the ball went from 4th to 1st";
  gm->ONBOUNCE();
  EXPECT_EQ(ticks(), 1) << "holding a place is no overtake";
}

TEST_F(RaceTest, BotsHopForwardOnTheBeatAndNeverEndTheRun) {
  Start(1);
  Play();
  std::vector<float> startZ;
  for (const Bot* b : Bots()) startZ.push_back(b->playerModel->position().z);
  StepSeconds(3.0);
  EXPECT_FALSE(gm->isGameOver);
  for (std::size_t i = 0; i < startZ.size(); ++i) {
    const Bot* b = Bots()[i];
    const float z = b->playerModel->position().z;
    EXPECT_GT(z, startZ[i] + 8.f) << i;  // three seconds are four or more hops
    // Between hops the shadow and the label stay at their heights.
    EXPECT_FLOAT_EQ(b->shadow->position().y, -0.7f);
    EXPECT_FLOAT_EQ(b->worldLabel->transform().position().y, Ranking::kLabelHeight);
  }
  // At the level's end a bot rests for good, out of the count, and still ends nothing.
  StepSeconds(25.0);
  std::vector<float> resting;
  for (const Bot* b : Bots()) resting.push_back(b->playerModel->position().z);
  StepSeconds(1.5);
  for (std::size_t i = 0; i < resting.size(); ++i) {
    EXPECT_FLOAT_EQ(Bots()[i]->playerModel->position().z, resting[i]) << i;
    EXPECT_GE(resting[i], Bots()[i]->LevelEnd() - 1.f) << i;
  }
  EXPECT_EQ(gm->rankings.size(), 1u) << "the ball alone is still counted";
  EXPECT_FALSE(gm->isGameOver);
  EXPECT_TRUE(gm->isGameOverRace);
}

TEST_F(RaceTest, ABoostLiftsTheHopsBy1Point5AndFadesBackAfterTwoSecondsOnce) {
  Start(1);
  Play();
  StepSeconds(0.5);
  Bot* bot = Bots().front();
  bot->DOBoost();
  EXPECT_FLOAT_EQ(bot->boost(), 1.5f);
  StepSeconds(1.0);
  bot->DOBoost();  // while the fade waits: nothing new
  StepSeconds(1.2);
  EXPECT_LT(bot->boost(), 1.5f) << "2.2 s after the first boost its fade runs";
  StepSeconds(0.5);
  EXPECT_FLOAT_EQ(bot->boost(), 1.f);
}

}  // namespace
}  // namespace game
