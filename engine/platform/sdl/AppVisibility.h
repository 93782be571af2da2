// AppVisibility: whether the game is out of the player's sight — its window minimised or hidden,
// the application sent to the background, or the window shown at zero size — which pauses it.
// Each reason is kept on its own, so a window restored while the application is still in the
// background stays paused. SDL-free, so the rule is tested without a window.
#pragma once

#include <cstdint>

namespace engine {

class AppVisibility {
 public:
  enum class Reason : std::uint8_t { Minimized = 1, Hidden = 2, Background = 4, ZeroSize = 8 };

  // Turns one reason on or off; returns whether paused() changed (the moment to tell the World).
  bool Set(Reason reason, bool on);
  bool Has(Reason reason) const;
  bool paused() const { return reasons_ != 0; }

 private:
  std::uint8_t reasons_ = 0;
};

}  // namespace engine
