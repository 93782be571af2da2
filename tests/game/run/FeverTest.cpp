// Fever mode: the letters of FEVER on the screen's fever word, fever's length (0.1 s of real time
// and 5 s of game time, then the next bounce), and what it does to the sections of the track.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RunFixture.h"

namespace game {
namespace {

// Takes fever mode from its letters to its end on a loaded run. The tests start fever either by
// collecting five letters or directly with DOFeverMode, then move time with StepSeconds and raise
// the bounce event by hand, because the end needs both the elapsed time and a bounce. A label
// supplied through the tune hook shows the current word, and a subscription to onGetFever counts
// the letters.
class FeverTest : public testing::RunFixture {
 protected:
  // The order matters: tune has to be set before Load, and the subscription has to follow it,
  // since a first load installs new event objects and would leave an earlier subscription on the
  // old one.
  void SetUp() override {
    tune = [this](GameManager& g) {
      engine::GameObject& label = engine::GameObject::Create("Fever");
      feverLabel = label.AddComponent<engine::TextLabel>();
      g.feverText = feverLabel;
    };
    Load();
    Step();
    EventManager::onGetFever->Add(this, nullptr, [this] { ++letterEvents; });
  }
  // The event is static and outlives the fixture, and the callback captures this, so it must be
  // removed with the same pair of keys it was added under.
  void TearDown() override { EventManager::onGetFever->Remove(this, nullptr); }

  engine::TextLabel* feverLabel = nullptr;
  int letterEvents = 0;
};

TEST_F(FeverTest, FiveLettersSpellTheWordAndStartFeverAndLettersDuringFeverChangeNothing) {
  const std::vector<std::pair<std::string, std::string>> steps = {{"F", "F . . . . "},
                                                                  {"E", "FE . . ."},
                                                                  {"V", "FEV . ."},
                                                                  {"E", "FEVE ."},
                                                                  {"R", "FEVER!!!!"}};
  for (const auto& [letter, word] : steps) {
    SCOPED_TRACE(letter);
    EXPECT_FALSE(gm->isFeverMode);
    // Asked before the letter is added, so it names the next one. E comes up twice, so the answer
    // has to follow the count.
    EXPECT_EQ(gm->GetFeverLeter(), letter);
    gm->ADDFever();
    EXPECT_EQ(feverLabel->text(), word);
  }
  EXPECT_TRUE(gm->isFeverMode);
  // The fifth letter sets the count back to 0, which is why the next letter is F again.
  EXPECT_EQ(gm->feverCount, 0);
  EXPECT_EQ(gm->GetFeverLeter(), "F");
  EXPECT_EQ(letterEvents, 5);

  gm->ADDFever();
  EXPECT_EQ(letterEvents, 5) << "a letter touched during fever raises nothing";
  EXPECT_EQ(gm->feverCount, 0);
  EXPECT_EQ(feverLabel->text(), "FEVER!!!!");
}

TEST_F(FeverTest, FeverOutlastsBouncesForFiveSecondsThenEndsAtTheNextOneAndTurnsOffLater) {
  gm->DOFeverMode();
  ASSERT_TRUE(gm->isFeverMode);
  // Bounces within 0.1 s + 5 s leave fever on.
  for (int i = 0; i < 5; ++i) {
    // Five steps of 1 s end at 5.0 s, just short of the 5.1 s that fever lasts, so even the fifth
    // bounce must not end it.
    StepSeconds(1.0);
    EventManager::onPlayerBounce->Raise();
    EXPECT_TRUE(gm->isFeverMode) << "after " << i + 1 << " s";
    EXPECT_EQ(feverLabel->text(), "FEVER!!!!");
  }
  // Now at 5.2 s: the time is over, but the flag stays until a bounce comes.
  StepSeconds(0.2);
  EXPECT_TRUE(gm->isFeverMode) << "no bounce yet";
  EventManager::onPlayerBounce->Raise();
  EXPECT_EQ(feverLabel->text(), ". . . . .");
  EXPECT_TRUE(gm->isFeverMode) << "still on for 0.1 s after it ends";
  StepSeconds(0.15);
  EXPECT_FALSE(gm->isFeverMode);
  EXPECT_NEAR(feverLabel->transform().localScale().x, 1.f, 1e-4f);
  // Once over, bounces do nothing more.
  EventManager::onPlayerBounce->Raise();
  EXPECT_EQ(feverLabel->text(), ". . . . .");
}

TEST_F(FeverTest, FeverFillsTheGapsOfTheBallsSectionAndLowersTheSectionsAhead) {
  StepSeconds(0.5);
  std::vector<Switcher*> gates = ActiveGates();
  ASSERT_GE(gates.size(), 2u);
  const float ballZ = player->transform().position().z;
  Switcher* reached = nullptr;
  Switcher* ahead = nullptr;
  for (Switcher* g : gates) {
    const float z = g->transform().position().z;
    // Keeps the farthest gate up to 0.1 past the ball, so a gate right at the ball counts as
    // reached; the next line takes the first one beyond that margin.
    if (z < ballZ + 0.1f && (!reached || z > reached->transform().position().z)) reached = g;
    if (z >= ballZ + 0.1f && !ahead) ahead = g;
  }
  ASSERT_TRUE(reached && ahead);
  ASSERT_GE(reached->listPlatforms.size(), 2u);
  Platform* gap = reached->listPlatforms[0];
  Platform* shown = reached->listPlatforms[1];
  // Makes a gap by hand, hidden and sunk to -3, so the test does not depend on the track having
  // one there.
  gap->m_rendererEnabled(false);
  gap->transform().SetPosition(
      {gap->transform().position().x, -3.f, gap->transform().position().z});

  gm->DOFeverMode();
  // Checked without a step, so the gap must be raised and filled within the call.
  EXPECT_FLOAT_EQ(gap->transform().position().y, 0.f);
  EXPECT_FALSE(gap->m_rendererEnabled()) << "the gap's own tile stays hidden";
  EXPECT_TRUE(gap->feverPlatform->activeSelf()) << "a fever platform fills it";
  EXPECT_TRUE(shown->m_rendererEnabled());
  for (Platform* p : ahead->listPlatforms) EXPECT_FLOAT_EQ(p->transform().position().y, -10.f);
}

}  // namespace
}  // namespace game
