/*
 * Plays haptic kinds as rumble on game controllers or, when none can rumble, on plain haptic
 * devices. Rescan opens the devices and installs a callback in Haptics that leads to Play, or
 * removes it when nothing can rumble. The Haptics object must outlive this one, whose destructor
 * still calls it.
 */
#include "engine/platform/sdl/SdlHaptics.h"

#include <SDL.h>

namespace engine {

SdlHaptics::Rumble SdlHaptics::RumbleFor(HapticKind kind) {
  // Short and light for the taps of play, longer and rounder for the moments that end a run.
  switch (kind) {
    case HapticKind::LightImpact:
      return {0x0000, 0x5000, 35};
    case HapticKind::HeavyImpact:
      return {0xC000, 0x8000, 70};
    case HapticKind::Success:
      return {0x4000, 0xC000, 120};
    case HapticKind::Failure:
      return {0xE000, 0x4000, 260};
    case HapticKind::DefaultVibration:
      return {0xFFFF, 0xFFFF, 400};
  }
  // Reached only by a value outside the listed kinds.
  return {0x8000, 0x8000, 100};
}

SdlHaptics::SdlHaptics(Haptics& haptics) : haptics_(haptics) {
  available_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC) == 0;
  // Controllers can still rumble without the haptic subsystem, so a failed joint start is retried
  // with controllers alone.
  if (!available_) available_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  Rescan();
}

SdlHaptics::~SdlHaptics() {
  Close();
  // The callback holds this object's address, so it must not outlive it.
  haptics_.SetBackend(nullptr, false);
  if (available_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC);
}

void SdlHaptics::Close() {
  for (SDL_GameController* c : controllers_) SDL_GameControllerClose(c);
  controllers_.clear();
  for (SDL_Haptic* h : devices_) SDL_HapticClose(h);
  devices_.clear();
}

void SdlHaptics::Rescan() {
  // Closing first lets a rescan start from empty lists, with no device opened twice or left
  // behind.
  Close();
  if (available_) {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (!SDL_IsGameController(i)) continue;
      SDL_GameController* c = SDL_GameControllerOpen(i);
      if (!c) continue;
      if (SDL_GameControllerHasRumble(c)) {
        controllers_.push_back(c);
      } else {
        SDL_GameControllerClose(c);
      }
    }
    if (controllers_.empty() && SDL_WasInit(SDL_INIT_HAPTIC)) {
      for (int i = 0; i < SDL_NumHaptics(); ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        if (!h) continue;
        // SDL needs the rumble effect initialised before SDL_HapticRumblePlay can use it.
        if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
          devices_.push_back(h);
        } else {
          SDL_HapticClose(h);
        }
      }
    }
  }
  if (hasRumble()) {
    haptics_.SetBackend([this](HapticKind kind) { Play(kind); }, true);
  } else {
    haptics_.SetBackend(nullptr, false);
  }
}

void SdlHaptics::Play(HapticKind kind) {
  const Rumble r = RumbleFor(kind);
  for (SDL_GameController* c : controllers_) {
    SDL_GameControllerRumble(c, r.low, r.high, r.milliseconds);
  }
  // These devices take one strength from 0 to 1, so the stronger motor decides: LightImpact gives
  // 0x5000 / 65535, about 0.31.
  const float strength = static_cast<float>(r.low > r.high ? r.low : r.high) / 65535.f;
  for (SDL_Haptic* h : devices_) SDL_HapticRumblePlay(h, strength, r.milliseconds);
}

}  // namespace engine
