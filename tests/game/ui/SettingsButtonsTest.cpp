// The HUD's settings buttons in the authored scene, tapped through the real touch path: the
// speaker mutes without starting the run, and the choice is stored and applied again when the
// game comes back; the start screen's colour-cue switch turns the cues on and leaves with the
// title.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/World.h"
#include "engine/input/Button.h"
#include "engine/input/GestureSource.h"
#include "engine/render/Image.h"
#include "engine/render/TextLabel.h"
#include "engine/scene/GameObject.h"
#include "engine/services/MemoryPrefsBackend.h"
#include "engine/services/Services.h"
#include "game/persistence/ProgressKeys.h"
#include "game/run/GameManager.h"
#include "game/scene/GameScene.h"
#include "game/scoring/ColorCues.h"
#include "game/ui/ColorCuesToggle.h"
#include "game/ui/MenuManager.h"
#include "game/ui/SoundToggle.h"
#include "support/WorldFixture.h"

namespace game {
namespace {

using engine::TouchPhase;
using engine::Vec2;

class SettingsButtonsTest : public engine::testing::WorldFixture {
 protected:
  void SetUp() override {
    // A notched phone, 390 x 844 CSS pixels at twice their density.
    engine::Screen& screen = world().screen();
    screen.SetSize(780, 1688);
    screen.SetDpi(320.f);
    screen.SetSafeArea({0.f, 0.f, 94.f, 68.f});
    Relaunch("");
  }

  // The game as it starts on a store holding text: the sound on, as a new process has it.
  void Relaunch(const std::string& text) {
    auto backend = std::make_unique<engine::MemoryPrefsBackend>();
    if (!text.empty()) backend = std::make_unique<engine::MemoryPrefsBackend>(text);
    store = backend.get();
    services().prefs().SetBackend(std::move(backend));
    services().audio().SetMuted(false);
    GameScene::Load();
    StepSeconds(0.5);  // built, started, faded in
  }
  std::string Stored() const { return store->text().value_or(""); }

  engine::Services& services() { return world().services(); }
  engine::GameObject& Hud() { return MenuManager::instance->gameObject(); }
  template <class T>
  T& Toggle() {
    T* toggle = Hud().GetComponentInChildren<T>();
    EXPECT_NE(toggle, nullptr);
    return *toggle;
  }

  // A tap at the middle of the button, as a finger makes it.
  void Tap(const engine::Button& button) {
    engine::Rect box;
    ASSERT_TRUE(button.TouchRect(box));
    const Vec2 p = box.center();
    world().gestures().Feed(TouchPhase::Began, 0, p);
    Step();
    world().gestures().Feed(TouchPhase::Moved, 0, p + Vec2(3.f, 2.f));  // a finger wobbles
    Step();
    world().gestures().Feed(TouchPhase::Ended, 0, p + Vec2(3.f, 2.f));
    Step();
  }
  bool RunStarted() const { return GameManager::instance && GameManager::instance->gameIsStarted; }
  bool TitleShown() const {
    const engine::TextLabel* title = MenuManager::instance->textLevel;
    return title->gameObject().activeInHierarchy() && title->alpha() == 1.f;
  }

  engine::MemoryPrefsBackend* store = nullptr;
};

TEST_F(SettingsButtonsTest, TheSpeakerMutesWithoutStartingTheRunAndTheChoiceOutlivesTheGame) {
  SoundToggle& sound = Toggle<SoundToggle>();
  EXPECT_FALSE(services().audio().muted());
  EXPECT_EQ(sound.icon->sprite(), SoundToggle::kSoundOnSprite);

  Tap(*sound.button);
  EXPECT_TRUE(services().audio().muted());
  EXPECT_EQ(sound.icon->sprite(), SoundToggle::kMutedSprite);
  EXPECT_FALSE(RunStarted());
  EXPECT_TRUE(TitleShown()) << "the tap reached the start screen's first-touch handler";
  EXPECT_EQ(services().prefs().GetInt(ProgressKeys::kSoundMuted, -1), 1);

  // Saved as it was chosen: the next start reads it from the store and mutes before any sound.
  Relaunch(Stored());
  SoundToggle& again = Toggle<SoundToggle>();
  EXPECT_TRUE(services().audio().muted());
  EXPECT_EQ(again.icon->sprite(), SoundToggle::kMutedSprite);

  // The desktop's key does what the tap does.
  world().gestures().FeedKey(SoundToggle::kShortcutKey);
  Step();
  EXPECT_FALSE(services().audio().muted());
  EXPECT_EQ(again.icon->sprite(), SoundToggle::kSoundOnSprite);
  Relaunch(Stored());
  EXPECT_FALSE(services().audio().muted());
  EXPECT_EQ(services().prefs().GetInt(ProgressKeys::kSoundMuted, -1), 0);
  EXPECT_FALSE(RunStarted());
}

TEST_F(SettingsButtonsTest, TheCueSwitchIsStoredAndLeavesWithTheTitle) {
  ColorCuesToggle& cues = Toggle<ColorCuesToggle>();
  EXPECT_FALSE(ColorCues::enabled());
  const engine::Color off = cues.icon->color();

  Tap(*cues.button);
  EXPECT_TRUE(ColorCues::enabled());
  EXPECT_EQ(services().prefs().GetInt(ProgressKeys::kColorCues, -1), 1);
  EXPECT_NE(cues.icon->color(), off) << "on and off look alike";
  EXPECT_NE(Stored().find(ProgressKeys::kColorCues), std::string::npos);
  EXPECT_FALSE(RunStarted());
  EXPECT_TRUE(TitleShown());

  // A swipe on the play area starts the run; from its first touch the switch takes no tap, and
  // it fades out with the title.
  world().gestures().Feed(TouchPhase::Began, 0, {390.f, 500.f});
  Step();
  engine::Rect box;
  EXPECT_FALSE(cues.button->TouchRect(box));
  world().gestures().Feed(TouchPhase::Moved, 0, {420.f, 500.f});
  Step();
  world().gestures().Feed(TouchPhase::Ended, 0, {420.f, 500.f});
  StepSeconds(0.5);
  EXPECT_TRUE(RunStarted());
  EXPECT_FALSE(cues.gameObject().activeInHierarchy());
  EXPECT_FALSE(MenuManager::instance->textLevel->gameObject().activeInHierarchy());
  EXPECT_TRUE(ColorCues::enabled());
}

}  // namespace
}  // namespace game
