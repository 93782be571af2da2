/*
 * Keeps the pause reasons as bits: with Minimized and Background set (5), clearing Minimized
 * leaves 4, so Set returns false.
 */
#include "engine/platform/sdl/AppVisibility.h"

namespace engine {

bool AppVisibility::Set(Reason reason, bool on) {
  const bool before = paused();
  const auto bit = static_cast<std::uint8_t>(reason);
  reasons_ = static_cast<std::uint8_t>(on ? (reasons_ | bit) : (reasons_ & ~bit));
  return before != paused();
}

bool AppVisibility::Has(Reason reason) const {
  return (reasons_ & static_cast<std::uint8_t>(reason)) != 0;
}

}  // namespace engine
