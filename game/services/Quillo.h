// Quillo: the publisher's analytics SDK. It keeps one line of JSON per report — natively appended
// to analytics.jsonl in the game's data folder, elsewhere wherever the app's sink puts it; a report
// never waits for anything and never fails the run.
#pragma once

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#ifndef PRISMHOP_NO_TRACE
#include <nlohmann/json.hpp>
#endif

#include "engine/core/Shared.h"
#include "engine/json/Json.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class FileSystem;
}

namespace game {

class Quillo : public engine::Component {
  PRISMHOP_COMPONENT(Quillo, engine::Component);

 public:
  static constexpr const char* kFileName = "analytics.jsonl";

  // Where the report lines go. Without one set, they are appended to FilePath(); the browser
  // build, which has no files, keeps them in its own store.
  class Sink {
   public:
    virtual ~Sink() = default;
    // Keeps one line (one JSON object, no newline). False with the reason when it could not.
    virtual bool Append(const std::string& line, std::string& error) = 0;
  };

  // The live SDK object; the static reports go to it, and are dropped while there is none.
  static inline engine::Ref<Quillo> instance;
#ifndef PRISMHOP_NO_TRACE
  // Sees every report line as it is written (the headless trace), as the trace's own JSON.
  // Process-wide: a new World does not clear it. The browser build has no trace and no observer.
  static inline std::function<void(const nlohmann::json&)> observer;
#endif
  // The app's sink, set once per process like the observer; null means the data folder's file.
  static inline engine::Shared<Sink> sink;
  // What the file is appended through; null is the real file system. A test's faulty one must not
  // outlive the test, so each new World goes back to null.
  static inline engine::FileSystem* fileSystem = nullptr;

  // Reports lost to sink errors since start-up; only the first error is logged.
  int failedWrites = 0;
  int writtenLines = 0;

  void Awake() override;
  void OnDestroy() override;

  // Play started on a level ("00007").
  static void OnGameStarted(const std::string& level);
  // A run finished; eventProperties is null or an object of extra values.
  static void OnGameFinished(bool levelComplete, float score, const std::string& level,
                             const engine::json::Value& eventProperties = nullptr);

  // The file the lines go to without a sink, in the data folder of the moment.
  static std::filesystem::path FilePath();

  // Keeps one line (and hands it to the observer).
  void Report(engine::json::Value line);

  static void ResetStatics();

 private:
  // Cuts a line torn in an earlier session off the end of the file, the first time this World
  // uses it.
  static void CutTornLastLineOnce();

  static inline bool errorLogged_ = false;
  static inline std::set<std::string> checkedFiles_;
};

}  // namespace game
