#include "game/services/Quillo.h"

#include <cstdio>
#include <fstream>
#include <system_error>

#include "engine/platform/World.h"
#include "engine/services/Services.h"
#include "game/core/StaticReset.h"
#include "game/services/DataFolder.h"

namespace game {

namespace {

// "2024-03-01T19:00:00" on the local clock.
std::string IsoNow() {
  const engine::DateTime t = engine::World::Current().services().clock().Now();
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day,
                t.hour, t.minute, t.second);
  return buffer;
}

// The native home of the lines: appended to the data folder's file, made on first use.
bool AppendToFile(const std::string& text, std::string& failure) {
  const std::filesystem::path file = Quillo::FilePath();
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) {
    failure = "cannot create " + file.parent_path().string() + ": " + ec.message();
    return false;
  }
  std::ofstream out(file, std::ios::app | std::ios::binary);
  if (out) out << text << '\n' << std::flush;
  if (!out) {
    failure = "cannot append to " + file.string();
    return false;
  }
  return true;
}

}  // namespace

void Quillo::Awake() {
  // One SDK object is live at a time; the first one keeps the post.
  if (!instance) instance = this;
}

void Quillo::OnDestroy() {
  if (instance.get() == this) instance.Reset();
}

void Quillo::OnGameStarted(const std::string& level) {
  Quillo* sdk = instance.get();
  if (!sdk) return;
  sdk->Report({{"call", "OnGameStarted"}, {"level", level}});
}

void Quillo::OnGameFinished(bool levelComplete, float score, const std::string& level,
                            const nlohmann::json& eventProperties) {
  Quillo* sdk = instance.get();
  if (!sdk) return;
  nlohmann::json line{{"call", "OnGameFinished"},
                      {"level", level},
                      {"completion", levelComplete},
                      {"score", score}};
  if (!eventProperties.is_null()) line["properties"] = eventProperties;
  sdk->Report(std::move(line));
}

std::filesystem::path Quillo::FilePath() { return DataFolder::Get() / kFileName; }

void Quillo::Report(nlohmann::json line) {
  line["time"] = IsoNow();
  // Replace bad UTF-8 rather than throw: a report must never break the run.
  const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);

  std::string failure;
  const bool kept = sink ? sink->Append(text, failure) : AppendToFile(text, failure);
  if (!kept && failure.empty()) failure = "the sink refused the line";

  if (kept) {
    ++writtenLines;
  } else {
    ++failedWrites;
    if (!errorLogged_) {
      errorLogged_ = true;
      engine::World::Current().services().log().Warning("analytics: " + failure +
                                                         " (further reports dropped quietly)");
    }
  }
  // The trace sees what the SDK was told, whether or not the sink took it.
  if (observer) observer(line);
}

void Quillo::ResetStatics() {
  // The observer and the sink are the app's hooks, set once per process like the trace sink:
  // they stay.
  instance.Reset();
  errorLogged_ = false;
}

PRISMHOP_STATIC_RESET(Quillo, &Quillo::ResetStatics)

}  // namespace game
