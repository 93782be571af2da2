// The browser build's entry: main() starts the game; the functions below are what the page's
// script (web/app.js) calls, through Module._prismhop_*.
#include <emscripten.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/web/WebGame.h"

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

EMSCRIPTEN_KEEPALIVE const char* prismhop_state() {
  static const std::string none = "null";
  return app ? app->StateJson().c_str() : none.c_str();
}

}  // extern "C"

// clang-format off
EM_JS(char*, prismhop_query_autopilot, (), {
  var value = "";
  try { value = new URLSearchParams(window.location.search).get("autopilot") || ""; } catch (e) {}
  return allocateUTF8(value);
});
EM_JS(void, prismhop_ready, (), {
  if (typeof window["prismhopPageEvent"] === "function") window["prismhopPageEvent"]("ready", "");
});
// clang-format on

int main() {
  char* pilot = prismhop_query_autopilot();
  const std::string autopilot = pilot ? pilot : "";
  std::free(pilot);
  // The app lives as long as the page: the loop keeps running after main returns.
  app = new prismhop::WebGame(autopilot);
  if (!app->Start()) return 1;
  prismhop_ready();
  return 0;
}
