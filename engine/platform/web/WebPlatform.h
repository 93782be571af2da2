// WebPlatform: the browser backend. It owns the WebGL2 context on the page's canvas and runs the
// browser's animation-frame loop, measuring the real time between frames; the page's script
// (web/app.js) sizes the canvas and forwards touches, the mouse and the page's lifecycle to the
// entry points, which land here and go to the World: touches into its gestures, the canvas size,
// density and safe area into its screen, hiding and showing as pause, focus, the page going away
// as quit. It also routes the log to the console and the haptics to navigator.vibrate, and
// starts the sound on the player's touches and suspends it while the page is hidden.
#pragma once

#include <emscripten/html5.h>

#include <functional>
#include <string>

#include "engine/core/Screen.h"
#include "engine/platform/Backend.h"

namespace engine {

class World;

class WebPlatform : public Backend {
 public:
  static constexpr const char* kCanvas = "#canvas";

  explicit WebPlatform(World& world);
  ~WebPlatform() override;
  WebPlatform(const WebPlatform&) = delete;
  WebPlatform& operator=(const WebPlatform&) = delete;

  // Creates the WebGL2 context and makes it current. False (with the page told) without WebGL2.
  bool CreateContext();
  // Called once per animation frame with the frame's real seconds, until the page goes.
  void StartLoop(std::function<void(double seconds)> frame);
  // The renderer's side of a lost context: what to drop, and how to start again. restart
  // returns false (with the reason) when the renderer cannot come back.
  void SetContextHandlers(std::function<void()> lost,
                          std::function<bool(std::string& error)> restart);

  // The entry points. Canvas size in device pixels, density, safe-area insets in device pixels.
  void Resize(int width, int height, float dpi, const SafeArea& safe);
  // phase 0 down, 1 move, 2 up, 3 cancel; position in device pixels, origin bottom-left.
  void Touch(int phase, int finger, float x, float y);
  void Visibility(bool hidden);
  void PageHide();
  void PageShow();
  void Focus(bool focused);
  // Holds the game still while something else has the page's attention (another tab plays).
  void SetHeld(bool held);
  // Whether new touches reach the game (a finger already down still ends its swipe).
  void SetTakesTouches(bool takes) { takesTouches_ = takes; }
  // A replay being watched: the journal gives the game its screen, touches and notifications, so
  // the page's reach only the canvas and the sound. The canvas size is kept here instead.
  void SetWatchOnly(bool watchOnly) { watchOnly_ = watchOnly; }
  int canvasWidth() const { return canvasWidth_; }
  int canvasHeight() const { return canvasHeight_; }

  // Backend: the page's events arrive between frames through the entry points, and the browser
  // shows each frame itself.
  void PollEvents() override {}
  double NextFrameTime() override { return nextFrameTime_; }
  void Present() override {}

  // Makes the context current before drawing; false while there is nothing to draw on.
  bool BeginDraw();
  bool hidden() const { return hidden_; }
  bool contextLost() const { return contextLost_; }
  int contextLosses() const { return contextLosses_; }
  int contextRestores() const { return contextRestores_; }

  // Tells the page's script (window.prismhopPageEvent) what happened: "start", "firstframe",
  // "nowebgl2", "error", "conflict", ...
  static void PageEvent(const char* what, const char* detail = "");

 private:
  static EM_BOOL OnAnimationFrame(double timeMs, void* self);
  static EM_BOOL OnContextLost(int type, const void* reserved, void* self);
  static EM_BOOL OnContextRestored(int type, const void* reserved, void* self);
  // Runs the pause or quit notification now: the browser stops animation frames on a hidden
  // page, so waiting for the next frame would leave the store unsaved.
  void FlushNow();
  // Pauses the World while the page is hidden or held, and resumes it otherwise.
  void UpdatePause();
  // Suspends the sound while the page is hidden, and resumes it otherwise.
  void UpdateSound();

  World& world_;
  std::function<void(double)> frame_;
  std::function<void()> onLost_;
  std::function<bool(std::string&)> onRestart_;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
  bool contextLost_ = false;
  int contextLosses_ = 0;
  int contextRestores_ = 0;
  bool hidden_ = false;
  bool held_ = false;
  bool takesTouches_ = true;
  bool watchOnly_ = false;
  int canvasWidth_ = 0;
  int canvasHeight_ = 0;
  bool pauseQueued_ = false;  // the pause the World was last told about
  double lastFrameMs_ = -1.0;
  double nextFrameTime_ = 1.0 / 60.0;
};

}  // namespace engine
