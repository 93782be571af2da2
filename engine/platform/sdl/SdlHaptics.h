// SdlHaptics: the haptic feedback of the desktop build — rumble on game controllers (and other
// rumble devices SDL knows) while one is plugged in. It keeps the devices open as they come and go
// and plugs itself into engine::Haptics; with no rumble device the calls are only counted.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/services/Haptics.h"

struct _SDL_GameController;
struct _SDL_Haptic;

namespace engine {

class SdlHaptics {
 public:
  // How one kind of feedback feels: motor strengths 0..65535 and a duration.
  struct Rumble {
    std::uint16_t low;
    std::uint16_t high;
    std::uint32_t milliseconds;
  };
  static Rumble RumbleFor(HapticKind kind);

  // Needs SDL's game controller and haptic subsystems; when they cannot start there is simply
  // nothing to rumble.
  explicit SdlHaptics(Haptics& haptics);
  ~SdlHaptics();
  SdlHaptics(const SdlHaptics&) = delete;
  SdlHaptics& operator=(const SdlHaptics&) = delete;

  // Call on SDL_CONTROLLERDEVICEADDED / REMOVED and SDL_JOYDEVICEADDED / REMOVED: reopens the
  // devices and tells Haptics whether anything can vibrate now.
  void Rescan();
  void Play(HapticKind kind);
  bool hasRumble() const { return !controllers_.empty() || !devices_.empty(); }

 private:
  void Close();

  Haptics& haptics_;
  bool available_ = false;
  std::vector<_SDL_GameController*> controllers_;  // ones whose rumble works
  std::vector<_SDL_Haptic*> devices_;              // used only when no controller rumbles
};

}  // namespace engine
