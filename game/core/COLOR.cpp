/*
 * Turns a colour into text; values without a case fall past the switch, so 3 gives "3".
 */
#include "game/core/COLOR.h"

namespace game {

std::string ToString(COLOR c) {
  switch (c) {
    case RED:
      return "RED";
    case GREEN:
      return "GREEN";
    case BLUE:
      return "BLUE";
  }
  return std::to_string(static_cast<int>(c));
}

}  // namespace game
