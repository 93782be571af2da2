// WebApp: the browser build's backend — the one World of the page, the WebGL2 context on the
// canvas, the renderer, and the browser's animation-frame loop that steps the World with the
// real time between frames. The page's script (web/app.js) sizes the canvas and forwards touches,
// the mouse and the page's lifecycle to the entry points in main.cpp, which land here.
#pragma once

#include <emscripten/html5.h>

#include <memory>
#include <optional>
#include <string>

#include "app/headless/Autopilot.h"
#include "app/web/WebAnalyticsSink.h"
#include "app/web/WebPrefsBackend.h"
#include "engine/core/World.h"
#include "engine/gfx/Renderer.h"
#include "engine/platform/headless/HeadlessPlatform.h"

namespace prismhop {

class WebApp {
 public:
  static constexpr const char* kCanvas = "#canvas";

  WebApp();
  ~WebApp();
  WebApp(const WebApp&) = delete;
  WebApp& operator=(const WebApp&) = delete;

  // Creates the context, the renderer and the scene, then starts the loop. False (with the page
  // already told why) when there is no WebGL2.
  bool Start(const std::string& autopilot);

  // From the page: canvas size in device pixels, density, safe-area insets in device pixels.
  void Resize(int width, int height, float dpi, const engine::SafeArea& safe);
  // phase 0 down, 1 move, 2 up, 3 cancel; position in device pixels, origin bottom-left.
  void Touch(int phase, int finger, float x, float y);
  void Visibility(bool hidden);
  void PageHide();
  void PageShow();
  void Focus(bool focused);
  // From the page: whether this tab plays. The game may be open in several tabs that share one
  // store; the page lets one of them play at a time. Losing play saves what this tab has, stops
  // its writes and pauses it; getting it back reads the store afresh (another tab may have moved
  // on) and starts the run over from there, with a scene reload.
  void SetOwnsPlay(bool owns);
  // The analytics log, one JSON line per report, oldest first.
  std::string AnalyticsText() const { return analytics_->Text(); }
  // The read-only view tests and the page ask for, as one JSON object.
  const std::string& StateJson();

 private:
  static EM_BOOL OnAnimationFrame(double timeMs, void* self);
  static EM_BOOL OnContextLost(int type, const void* reserved, void* self);
  static EM_BOOL OnContextRestored(int type, const void* reserved, void* self);
  bool Tick(double timeMs);
  bool InitRenderer();
  void Draw();
  // Runs the pause or quit notification now: the browser stops animation frames on a hidden
  // page, so waiting for the next frame would leave the store unsaved.
  void FlushNow();
  // Pauses the World while the page is hidden or another tab plays, and resumes it otherwise.
  void UpdatePause();
  std::unique_ptr<WebPrefsBackend> MakePrefsBackend();

  engine::World world_;
  engine::HeadlessPlatform feed_{world_};
  std::shared_ptr<WebAnalyticsSink> analytics_ = std::make_shared<WebAnalyticsSink>();
  WebPrefsBackend* prefsBackend_ = nullptr;  // owned by the World's Prefs
  std::optional<Autopilot> pilot_;
  std::string autopilotName_;
#if PRISMHOP_HAS_GFX
  engine::gfx::Renderer renderer_;
#endif
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
  bool contextLost_ = false;
  int contextLosses_ = 0;
  int contextRestores_ = 0;
  std::string rendererError_;
  bool hidden_ = false;
  bool ownsPlay_ = true;
  bool pauseQueued_ = false;  // the pause the World was last told about
  double lastFrameMs_ = -1.0;
  long long frames_ = 0;
  int scenesLoaded_ = 0;
  std::string state_;
};

}  // namespace prismhop
