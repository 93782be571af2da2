// The desktop game: a window with the game, or an offscreen run written as a PNG (see
// NativeGame.h and `./play --help`).
#include <SDL.h>

#include <iostream>
#include <string>
#include <vector>

#include "app/native/NativeGame.h"
#include "app/native/NativeOptions.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h") {
      std::cout << prismhop::NativeUsage();
      return 0;
    }
  }
  std::string error;
  auto options = prismhop::ParseNativeOptions(args, error);
  if (!options) {
    std::cerr << "play: " << error << "\n" << prismhop::NativeUsage();
    return 2;
  }
  const int code = prismhop::NativeGame(*options).Run(std::cout, std::cerr);
  SDL_Quit();
  return code;
}
