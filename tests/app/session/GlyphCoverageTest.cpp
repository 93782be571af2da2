// The text atlas holds only the characters the game's texts use: every text a player can meet must
// be drawn from it, or letters would go missing on screen.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/session/GameSession.h"
#include "engine/gfx/FontAtlas.h"
#include "engine/render/RenderLists.h"
#include "engine/render/TextLabel.h"
#include "game/persistence/Util.h"
#include "game/run/GameManager.h"

namespace {

using prismhop::AutopilotKind;
using prismhop::GameSession;
using prismhop::SessionOptions;

// Every character of every live text, frame by frame, over the given number of runs.
std::set<char> CharactersShown(AutopilotKind pilot, int startLevel, int runs) {
  SessionOptions options;
  options.autopilot = pilot;
  options.startLevel = startLevel;
  GameSession session(options);
  int ended = 0;
  session.onRunEnd = [&](const prismhop::RunReport&) { ++ended; };
  std::string error;
  EXPECT_TRUE(session.Start(error)) << error;
  std::set<char> shown;
  for (int frame = 0; ended < runs && frame < 20000; ++frame) {
    session.Step(1.0 / 60.0);
    for (const engine::TextLabel* label : engine::RenderLists::Current().textLabels)
      shown.insert(label->text().begin(), label->text().end());
    // Each praise word turns up now and then; all of them must be drawable.
    if (const game::GameManager* gm = game::GameManager::instance.get())
      for (const std::string& word : gm->perfectMessages) shown.insert(word.begin(), word.end());
  }
  EXPECT_EQ(ended, runs);
  return shown;
}

TEST(GlyphCoverage, EveryTextOfWinsLossesAndPraiseIsInTheAtlas) {
  // A won level (praise words, "COMPLETED!", the next level's badge), then lost runs (a fall and a
  // wrong colour, "GAME OVER") at a level with more digits.
  std::set<char> shown = CharactersShown(AutopilotKind::Perfect, 1, 1);
  const std::set<char> lost = CharactersShown(AutopilotKind::Human, 12, 2);
  shown.insert(lost.begin(), lost.end());

  const engine::gfx::BakedFont& font = engine::gfx::DefaultFont();
  std::string missing;
  for (const char c : shown)
    if (c != '\n' && !font.Has(static_cast<unsigned char>(c))) missing += c;  // '\n' breaks lines
  EXPECT_EQ(missing, "") << "characters shown but not in the text atlas";
  EXPECT_GT(shown.size(), 30u) << "the runs showed too few texts to check anything";
}

TEST(GlyphCoverage, EveryPlaceOfARaceIsInTheAtlas) {
  // The race's labels over its racers: the ball and up to 19 bots.
  const engine::gfx::BakedFont& font = engine::gfx::DefaultFont();
  for (int rank = 1; rank <= 20; ++rank)
    for (const char c : game::Util::GetRankString(rank))
      EXPECT_TRUE(font.Has(static_cast<unsigned char>(c))) << "'" << c << "' of place " << rank;
}

}  // namespace
