/*
 * Keeps the audio service's mute state, the stored preference and the icon in step. Awake carries
 * the preference to the audio, Toggle flips the audio and writes the preference back, and Update
 * redraws the icon when the mute was changed elsewhere.
 */
#include "game/ui/SoundToggle.h"

#include "engine/audio/Audio.h"
#include "engine/core/World.h"
#include "engine/input/Button.h"
#include "engine/render/Image.h"
#include "engine/services/Services.h"
#include "game/persistence/ProgressKeys.h"

namespace game {

void SoundToggle::Awake() {
  engine::Services& services = world().services();
  const bool muted = services.prefs().GetInt(ProgressKeys::kSoundMuted, 0) != 0;
  services.audio().SetMuted(muted);
  Show(muted);
  if (button) {
    button->SetShortcutKey(kShortcutKey);
    button->onClick.Add(this, &SoundToggle::Toggle);
  }
}

void SoundToggle::Update() {
  const bool muted = world().services().audio().muted();
  if (muted != shownMuted_) Show(muted);
}

void SoundToggle::OnDestroy() {
  if (button) button->onClick.Remove(this, &SoundToggle::Toggle);
}

void SoundToggle::Toggle() {
  engine::Services& services = world().services();
  // Flips the audio's actual state, not shownMuted_, which may lag behind an outside change until
  // the next Update.
  const bool muted = !services.audio().muted();
  services.audio().SetMuted(muted);
  services.prefs().SetInt(ProgressKeys::kSoundMuted, muted ? 1 : 0);
  // A setting is saved as it is chosen: a phone may end the page without another word.
  services.prefs().Save();
  Show(muted);
}

void SoundToggle::Show(bool muted) {
  shownMuted_ = muted;
  if (icon) icon->SetSprite(muted ? kMutedSprite : kSoundOnSprite);
}

}  // namespace game
