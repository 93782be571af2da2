// The three game colours. Other values can be stored where a COLOR is assigned; they change no
// material and their colour value is yellow.
#pragma once

#include <string>

namespace game {

enum COLOR : int { RED = 0, GREEN = 1, BLUE = 2 };

// "RED", "GREEN", "BLUE", or the number for any other value (traces and logs).
std::string ToString(COLOR c);

}  // namespace game
