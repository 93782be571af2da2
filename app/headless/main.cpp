// The headless game: plays real runs without a window (see HeadlessGame.h and `./play --help`).
#include <iostream>
#include <string>
#include <vector>

#include "app/headless/HeadlessGame.h"
#include "app/headless/HeadlessOptions.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h") {
      std::cout << prismhop::HeadlessUsage();
      return 0;
    }
  }
  std::string error;
  auto options = prismhop::ParseHeadlessOptions(args, error);
  if (!options) {
    std::cerr << "play: " << error << "\n" << prismhop::HeadlessUsage();
    return 2;
  }
  return prismhop::HeadlessGame(*options).Run(std::cout, std::cerr);
}
