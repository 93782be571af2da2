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
#include "app/session/Journal.h"
#include "app/session/JournalPlayer.h"
#include "app/session/JournalRecorder.h"
#include "app/session/LineFile.h"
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
  if (options_.replay()) return Replay(out, err);
  // The journal file opens before any window does: a name that cannot be written is the
  // command line's fault, said at once.
  LineFile journalFile("journal");
  if (!options_.recordPath.empty() && !journalFile.Open(options_.recordPath)) {
    err << "prismhop: " << journalFile.Failure() << "\n";
    return 2;
  }
  JournalRecorder recorder([&](const std::string& line) { journalFile.WriteLine(line); });
  JournalRecorder* recording = journalFile.isOpen() ? &recorder : nullptr;
  int exitCode = Play(recording, out, err);
  if (!journalFile.Close()) {
    err << "prismhop: " << journalFile.Failure() << "\n";
    exitCode = 2;
  }
  return exitCode;
}

int NativeGame::Replay(std::ostream& out, std::ostream& err) {
  std::string error;
  const std::optional<Journal> journal = Journal::Load(options_.replayPath, error);
  if (!journal) {
    err << "prismhop: " << error << "\n";
    return 2;
  }
  // No data folder: the journal's stored values go in a store in memory, so watching a replay
  // never writes over the player's own progress.
  SessionOptions session = JournalPlayer::SessionFor(*journal);
  session.followRuns = true;  // for the run lines
  if (options_.offscreen()) {
    OffscreenHost host(options_);
    host.Watch(*journal);
    return host.Run(std::move(session), out, err);
  }
  WindowHost host(options_);
  host.Watch(*journal);
  return host.Run(std::move(session), out, err);
}

int NativeGame::Play(JournalRecorder* recorder, std::ostream& out, std::ostream& err) {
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
  if (recorder) session.onStoredProgress = recorder->KeepStoredProgress();
  if (options_.offscreen()) {
    OffscreenHost host(options_);
    if (recorder) host.Record(*recorder);
    return host.Run(std::move(session), out, err);
  }
  WindowHost host(options_);
  if (recorder) host.Record(*recorder);
  return host.Run(std::move(session), out, err);
}

}  // namespace prismhop
