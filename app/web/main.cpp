// The browser build's entry: main() starts the game; the functions below are what the page's
// script (web/app.js) calls, through Module._prismhop_*.
#include <emscripten.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/web/WebGame.h"
#include "engine/platform/web/WebPlatform.h"
#include "game/run/Variant.h"
#include "game/scoring/ColorCues.h"

namespace {

prismhop::WebGame* app = nullptr;

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void prismhop_resize(int width, int height, float dpi, float left, float right,
                                          float top, float bottom) {
  if (app) app->platform().Resize(width, height, dpi, engine::SafeArea{left, right, top, bottom});
}

EMSCRIPTEN_KEEPALIVE void prismhop_touch(int phase, int finger, float x, float y) {
  if (app) app->platform().Touch(phase, finger, x, y);
}

EMSCRIPTEN_KEEPALIVE void prismhop_visibility(int hidden) {
  if (app) app->platform().Visibility(hidden != 0);
}

EMSCRIPTEN_KEEPALIVE void prismhop_pagehide() {
  if (app) app->platform().PageHide();
}

EMSCRIPTEN_KEEPALIVE void prismhop_pageshow() {
  if (app) app->platform().PageShow();
}

EMSCRIPTEN_KEEPALIVE void prismhop_focus(int focused) {
  if (app) app->platform().Focus(focused != 0);
}

EMSCRIPTEN_KEEPALIVE void prismhop_own(int owns) {
  if (app) app->SetOwnsPlay(owns != 0);
}

EMSCRIPTEN_KEEPALIVE const char* prismhop_analytics() {
  static std::string text;
  text = app ? app->AnalyticsText() : std::string();
  return text.c_str();
}

EMSCRIPTEN_KEEPALIVE void prismhop_journal() {
  if (app) app->HandJournal();
}

EMSCRIPTEN_KEEPALIVE const char* prismhop_state() {
  static const std::string none = "null";
  return app ? app->StateJson().c_str() : none.c_str();
}

}  // extern "C"

// clang-format off
EM_JS(char*, prismhop_query_param, (const char* name), {
  var value = null;
  try { value = new URLSearchParams(window.location.search).get(UTF8ToString(name)); } catch (e) {}
  return value === null ? 0 : allocateUTF8(value);
});
// The journal the page fetched for ?replay= (or was dropped on it), before the game started.
EM_JS(char*, prismhop_replay_text, (), {
  var text = window["prismhopReplayText"];
  return typeof text === "string" ? allocateUTF8(text) : 0;
});
EM_JS(void, prismhop_ready, (), {
  if (typeof window["prismhopPageEvent"] === "function") window["prismhopPageEvent"]("ready", "");
});
// clang-format on

namespace {

// The page's URL parameter, or nothing when it has none.
std::optional<std::string> QueryParam(const char* name) {
  char* value = prismhop_query_param(name);
  if (!value) return std::nullopt;
  std::string text = value;
  std::free(value);
  return text;
}

// The variant's switches from ?flat=0|1, ?race=0|1 and ?move=0|1 (the build's for those not
// given); false with error naming the parameter and the values it takes.
bool VariantFromQuery(game::Variant& variant, std::string& error) {
  // Each parameter and the switch it sets (the URL's short "move" for "move-platform").
  const std::pair<const char*, bool*> params[] = {
      {"flat", &variant.flat}, {"race", &variant.race}, {"move", &variant.movePlatform}};
  for (const auto& [name, on] : params) {
    const std::optional<std::string> value = QueryParam(name);
    if (!value) continue;
    if (*value == "0" || *value == "1") {
      *on = *value == "1";
      continue;
    }
    error = std::string("the address asks for ") + name + "=" + *value + ", but " + name +
            " takes 0 (off) or 1 (on)";
    return false;
  }
  return true;
}

// ?cues=0|1: the colour cues for this visit, whatever the stored choice (which it leaves alone).
bool CuesFromQuery(std::optional<bool>& cues, std::string& error) {
  const std::optional<std::string> value = QueryParam("cues");
  if (!value) return true;
  if (*value == "0" || *value == "1") {
    cues = *value == "1";
    return true;
  }
  error = "the address asks for cues=" + *value + ", but cues takes 0 (off) or 1 (on)";
  return false;
}

#if PRISMHOP_WEB_REPLAY
// ?speed=N (1 to 16): journal frames per animation frame while a replay is watched.
int ReplaySpeed() {
  const std::optional<std::string> value = QueryParam("speed");
  const int speed = value ? std::atoi(value->c_str()) : 1;
  return speed < 1 ? 1 : (speed > 16 ? 16 : speed);
}

// The game for a journal the page holds: false, with the page told why, when it cannot be played.
bool StartReplay(char* text) {
  std::string error;
  std::optional<prismhop::Journal> journal = prismhop::Journal::Parse(text, error);
  std::free(text);
  if (!journal) {
    engine::WebPlatform::PageEvent("error", ("This replay cannot be played: " + error).c_str());
    return false;
  }
  app = new prismhop::WebGame(std::move(*journal), ReplaySpeed());
  return app->Start();
}
#endif

}  // namespace

int main() {
#if PRISMHOP_WEB_REPLAY
  if (char* replay = prismhop_replay_text()) {
    if (!StartReplay(replay)) return 1;
    prismhop_ready();
    return 0;
  }
#endif
  game::Variant variant;
  std::optional<bool> cues;
  std::string error;
  if (!VariantFromQuery(variant, error) || !CuesFromQuery(cues, error)) {
    engine::WebPlatform::PageEvent("error", error.c_str());
    return 1;
  }
  // The app lives as long as the page: the loop keeps running after main returns.
  app = new prismhop::WebGame(QueryParam("autopilot").value_or(""), variant);
  if (!app->Start()) return 1;
  // Over the stored choice the start read, before the first frame is drawn.
  if (cues) game::ColorCues::SetEnabled(*cues);
  prismhop_ready();
  return 0;
}
