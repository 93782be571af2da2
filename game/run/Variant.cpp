#include "game/run/Variant.h"

namespace game {

std::string Variant::Describe() const {
  const auto onOff = [](bool on) { return on ? "on" : "off"; };
  std::string s = std::string("flat ") + onOff(flat) + ", race " + onOff(race);
  // The racers themselves are still to come: a race is the ball alone on the track.
  if (race) s += " (no bots yet)";
  return s + ", moving platforms " + onOff(movePlatform);
}

bool* Variant::SwitchNamed(std::string_view name) {
  if (name == "flat") return &flat;
  if (name == "race") return &race;
  if (name == "move-platform") return &movePlatform;
  return nullptr;
}

}  // namespace game
