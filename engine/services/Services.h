// Services: the device-facing helpers of one World — log, preference store, random numbers,
// haptics, sound, local notifications and the wall clock.
//
// A default Services is a complete set that needs no platform: log on stderr, preferences in
// memory, random seeded with Random::kDefaultSeed, haptics counted, sound on the null backend
// (logged, never heard), notifications kept in memory, the system's local time. A platform backend
// swaps in its own pieces at start-up, before game code runs.
#pragma once

#include <memory>

#include "engine/audio/Audio.h"
#include "engine/services/Clock.h"
#include "engine/services/Haptics.h"
#include "engine/services/Log.h"
#include "engine/services/Notifications.h"
#include "engine/services/Prefs.h"
#include "engine/services/Random.h"

namespace engine {

class Services {
 public:
  Services();
  ~Services();
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  Log& log() { return log_; }
  Prefs& prefs() { return prefs_; }
  Random& random() { return random_; }
  // A generator of its own for visual effects (particles, shakes), so that how many particles a
  // frame emits never changes the draws that decide the game.
  Random& effectsRandom() { return effectsRandom_; }
  Haptics& haptics() { return haptics_; }
  Audio& audio() { return audio_; }
  Notifications& notifications() { return *notifications_; }
  Clock& clock() { return clock_; }

  // Replaces the preference backend and reads the values it holds (unsaved values are dropped).
  void SetPrefsBackend(std::unique_ptr<PrefsBackend> backend);
  void SetNotifications(std::unique_ptr<Notifications> notifications);

 private:
  Log log_;  // first: the others log through it
  Prefs prefs_;
  Random random_;
  Random effectsRandom_{Random::kDefaultSeed + 1u};
  Haptics haptics_;
  Audio audio_;
  std::unique_ptr<Notifications> notifications_;
  Clock clock_;
};

}  // namespace engine
