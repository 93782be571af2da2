/*
 * Words the three switches as text and maps an option name to its switch.
 */
#include "game/run/Variant.h"

namespace game {

std::string Variant::Describe() const {
  const auto onOff = [](bool on) { return on ? "on" : "off"; };
  return std::string("flat ") + onOff(flat) + ", race " + onOff(race) + ", moving platforms " +
         onOff(movePlatform);
}

// The match is exact and case-sensitive; writing through the pointer changes this Variant.
bool* Variant::SwitchNamed(std::string_view name) {
  if (name == "flat") return &flat;
  if (name == "race") return &race;
  if (name == "move-platform") return &movePlatform;
  return nullptr;
}

}  // namespace game
