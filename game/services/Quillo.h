// Quillo: the publisher's analytics SDK. It keeps one line of JSON per report in analytics.jsonl in
// the game's data folder; a report never waits for anything and never fails the run.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class Quillo : public engine::Component {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";

  // The live SDK object; the static reports go to it, and are dropped while there is none.
  static inline engine::Ref<Quillo> instance;
  // Sees every report line as it is written (the headless trace). Process-wide: a new World
  // does not clear it.
  static inline std::function<void(const nlohmann::json&)> observer;

  // Reports lost to file errors since start-up; only the first error is logged.
  int failedWrites = 0;
  int writtenLines = 0;

  void Awake() override;
  void OnDestroy() override;

  // Play started on a level ("00007").
  static void OnGameStarted(const std::string& level);
  // A run finished; eventProperties is null or an object of extra values.
  static void OnGameFinished(bool levelComplete, float score, const std::string& level,
                             const nlohmann::json& eventProperties = nullptr);

  // The file the lines go to, in the data folder of the moment.
  static std::filesystem::path FilePath();

  // Appends one line (and hands it to the observer).
  void Report(nlohmann::json line);

  static void ResetStatics();

 private:
  static inline bool errorLogged_ = false;
};

}  // namespace game
