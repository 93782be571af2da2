#include "app/native/NativeGame.h"

#include <SDL.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <system_error>

#include "app/native/OffscreenHost.h"
#include "app/native/WindowHost.h"
#include "app/session/GameSession.h"
#include "game/services/DataFolder.h"

namespace prismhop {

namespace {

namespace fs = std::filesystem;

// Removes the temporary data folder of an offscreen run however the run ends.
struct TemporaryFolder {
  fs::path path;
  ~TemporaryFolder() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
};

fs::path UserDataFolder() {
  // SDL's folder for an application without an organisation is $XDG_DATA_HOME/prismhop (or
  // ~/.local/share/prismhop): the one the headless game uses, so both share the progress.
  if (char* p = SDL_GetPrefPath("", "prismhop")) {
    fs::path folder(p);
    SDL_free(p);
    // SDL ends the path with a separator; dropped, so messages name the folder plainly.
    return folder.has_filename() ? folder : folder.parent_path();
  }
  return game::DataFolder::Default();
}

// A screenshot never touches the player's progress: it plays in a folder of its own.
fs::path ScreenshotFolder(TemporaryFolder& temporary) {
  temporary.path = fs::temp_directory_path() /
                   ("prismhop-screenshot-" + std::to_string(static_cast<long long>(getpid())));
  std::error_code ec;
  fs::remove_all(temporary.path, ec);
  return temporary.path;
}

// A window plays a new game each time; a screenshot is the same picture every time.
std::uint32_t SeedFor(const NativeOptions& o) {
  if (o.seed) return *o.seed;
  if (o.offscreen()) return 1u;
  return static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

}  // namespace

NativeGame::NativeGame(NativeOptions options) : options_(std::move(options)) {}

int NativeGame::Run(std::ostream& out, std::ostream& err) {
  TemporaryFolder temporary;
  SessionOptions session;
  session.seed = SeedFor(options_);
  if (!options_.dataDir.empty())
    session.dataFolder = fs::path(options_.dataDir);
  else
    session.dataFolder = options_.offscreen() ? ScreenshotFolder(temporary) : UserDataFolder();
  session.startLevel = options_.level;
  session.colorCues = options_.colorCues;
  session.autopilot = options_.autopilot;
  session.variant = options_.variant;
  if (options_.offscreen()) return OffscreenHost(options_).Run(std::move(session), out, err);
  return WindowHost(options_).Run(std::move(session), out, err);
}

}  // namespace prismhop
