// Variant: the game's three switches, chosen once when a program starts and read by everything
// that plays differently in a variant (through GameManager's static switches): the flat track or
// the one with lowered sections and fever, the race against bots, and swipes that move the track
// instead of the ball. Each program's defaults are the build's (the PRISMHOP_FLAT, PRISMHOP_RACE
// and PRISMHOP_MOVE_PLATFORM options); every program takes them as options or URL parameters.
#pragma once

#include <string>
#include <string_view>

namespace game {

struct Variant {
  bool flat = PRISMHOP_FLAT;
  bool race = PRISMHOP_RACE;
  bool movePlatform = PRISMHOP_MOVE_PLATFORM;

  friend bool operator==(const Variant&, const Variant&) = default;

  // "flat on, race off, moving platforms off".
  std::string Describe() const;

  // The switch a name stands for ("flat", "race" or "move-platform", as the options name them),
  // or null for another name.
  bool* SwitchNamed(std::string_view name);
};

}  // namespace game
