#include "engine/platform/web/WebPlatform.h"

#include <emscripten.h>

#include <cmath>

#include "engine/core/World.h"
#include "engine/gfx/Antialiasing.h"
#include "engine/input/GestureSource.h"
#include "engine/services/Services.h"

// clang-format off
EM_JS(void, prismhop_console, (int level, const char* line), {
  var text = UTF8ToString(line);
  if (level >= 2) console.error(text); else if (level == 1) console.warn(text); else console.log(text);
});
EM_JS(int, prismhop_can_vibrate, (), {
  return (typeof navigator !== "undefined" && typeof navigator.vibrate === "function") ? 1 : 0;
});
EM_JS(void, prismhop_vibrate, (int kind), {
  // Success, failure, light impact, heavy impact, the default vibration.
  var patterns = [[12, 40, 18], [40, 30, 60], 8, 25, 200];
  try { navigator.vibrate(patterns[kind] || 20); } catch (e) {}
});
EM_JS(void, prismhop_page_event, (const char* what, const char* detail), {
  if (typeof window["prismhopPageEvent"] === "function") {
    window["prismhopPageEvent"](UTF8ToString(what), UTF8ToString(detail));
  }
});
// clang-format on

namespace engine {

WebPlatform::WebPlatform(World& world) : world_(world) {
  Services& services = world_.services();
  services.log().SetSink([](LogLevel level, const std::string& line) {
    prismhop_console(static_cast<int>(level), line.c_str());
  });
  services.haptics().SetBackend([](HapticKind kind) { prismhop_vibrate(static_cast<int>(kind)); },
                                prismhop_can_vibrate() != 0);
}

WebPlatform::~WebPlatform() {
  world_.services().haptics().SetBackend(nullptr, false);
  world_.services().log().SetSink(nullptr);
}

void WebPlatform::PageEvent(const char* what, const char* detail) {
  prismhop_page_event(what, detail);
}

namespace {

// Canvas pixels per CSS pixel: what the page sized the canvas to (its density, capped), or the
// device's own while the canvas has no size on the page.
float CanvasPixelRatio() {
  int width = 0, height = 0;
  double cssWidth = 0.0, cssHeight = 0.0;
  if (emscripten_get_canvas_element_size(WebPlatform::kCanvas, &width, &height) ==
          EMSCRIPTEN_RESULT_SUCCESS &&
      emscripten_get_element_css_size(WebPlatform::kCanvas, &cssWidth, &cssHeight) ==
          EMSCRIPTEN_RESULT_SUCCESS &&
      width > 0 && cssWidth > 0.0)
    return static_cast<float>(width / cssWidth);
  return static_cast<float>(emscripten_get_device_pixel_ratio());
}

}  // namespace

bool WebPlatform::CreateContext() {
  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.majorVersion = 2;
  attrs.minorVersion = 0;
  attrs.alpha = EM_FALSE;
  attrs.depth = EM_TRUE;
  attrs.stencil = EM_FALSE;
  // Multisampled only where the canvas's pixels are large enough for the edges to show (the page
  // has sized the canvas by now); the context keeps its choice for its life.
  attrs.antialias = gfx::MultisamplesFor(CanvasPixelRatio()) > 0 ? EM_TRUE : EM_FALSE;
  attrs.premultipliedAlpha = EM_TRUE;
  attrs.preserveDrawingBuffer = EM_FALSE;
  attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
  attrs.failIfMajorPerformanceCaveat = EM_FALSE;
  // The renderer uses WebGL2's core alone (instancing, vertex arrays, a float texture read with
  // texelFetch), so no extension is switched on.
  attrs.enableExtensionsByDefault = EM_FALSE;
  context_ = emscripten_webgl_create_context(kCanvas, &attrs);
  if (context_ <= 0) {
    PageEvent("nowebgl2");
    return false;
  }
  emscripten_webgl_make_context_current(context_);
  emscripten_set_webglcontextlost_callback(kCanvas, this, EM_FALSE, &WebPlatform::OnContextLost);
  emscripten_set_webglcontextrestored_callback(kCanvas, this, EM_FALSE,
                                               &WebPlatform::OnContextRestored);
  return true;
}

void WebPlatform::SetContextHandlers(std::function<void()> lost,
                                     std::function<bool(std::string&)> restart) {
  onLost_ = std::move(lost);
  onRestart_ = std::move(restart);
}

void WebPlatform::StartLoop(std::function<void(double)> frame) {
  frame_ = std::move(frame);
  emscripten_request_animation_frame_loop(&WebPlatform::OnAnimationFrame, this);
}

EM_BOOL WebPlatform::OnAnimationFrame(double timeMs, void* self) {
  auto* p = static_cast<WebPlatform*>(self);
  // A stall (a debugger, a swapped-out tab) is cut short by the World's longest frame.
  // Whole microseconds: a journal of the run writes each frame's time short and exactly.
  p->nextFrameTime_ =
      p->lastFrameMs_ < 0.0 ? 1.0 / 60.0 : std::round((timeMs - p->lastFrameMs_) * 1000.0) / 1e6;
  p->lastFrameMs_ = timeMs;
  if (p->frame_) p->frame_(p->nextFrameTime_);
  return EM_TRUE;
}

bool WebPlatform::BeginDraw() {
  if (contextLost_ || hidden_) return false;
  if (world_.screen().width() <= 0 || world_.screen().height() <= 0) return false;
  emscripten_webgl_make_context_current(context_);
  return true;
}

void WebPlatform::Resize(int width, int height, float dpi, const SafeArea& safe) {
  canvasWidth_ = width;
  canvasHeight_ = height;
  if (watchOnly_) return;
  world_.screen().SetSize(width, height);
  if (std::isfinite(dpi) && dpi > 0.f) world_.screen().SetDpi(dpi);
  world_.screen().SetSafeArea(safe);
}

void WebPlatform::Touch(int phase, int finger, float x, float y) {
  static constexpr TouchPhase kPhases[] = {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended,
                                           TouchPhase::Cancelled};
  if (phase < 0 || phase > 3) return;
  // The page may only start sound from inside the player's doing, which is this call's stack;
  // which phase counts differs between browsers, so each tries until the sound runs.
  world_.services().audio().Start();
  if (watchOnly_ || (!takesTouches_ && phase <= 1)) return;
  world_.gestures().Feed(kPhases[phase], finger, Vec2{x, y});
}

void WebPlatform::FlushNow() {
  world_.Frame(0.0);
  world_.services().prefs().Save();
}

void WebPlatform::UpdatePause() {
  const bool pause = hidden_ || held_;
  if (pause == pauseQueued_) return;
  pauseQueued_ = pause;
  if (watchOnly_) return;
  world_.QueuePause(pause);
  if (pause) {
    FlushNow();
  } else {
    // The time the game stood still is not a frame.
    lastFrameMs_ = -1.0;
  }
}

void WebPlatform::UpdateSound() {
  // Resuming brings the sound back only if the player had started it.
  Audio& audio = world_.services().audio();
  if (hidden_) {
    audio.Suspend();
  } else {
    audio.Resume();
  }
}

void WebPlatform::Visibility(bool hidden) {
  if (hidden == hidden_) return;
  hidden_ = hidden;
  UpdateSound();
  UpdatePause();
}

void WebPlatform::PageHide() {
  hidden_ = true;
  UpdateSound();
  pauseQueued_ = true;
  if (watchOnly_) return;
  world_.QueuePause(true);
  world_.QueueQuit();
  FlushNow();
}

void WebPlatform::PageShow() {
  // Back from the page cache: the same World plays on.
  if (!hidden_) return;
  hidden_ = false;
  UpdateSound();
  UpdatePause();
}

void WebPlatform::Focus(bool focused) {
  if (watchOnly_) return;
  world_.QueueFocus(focused);
}

void WebPlatform::SetHeld(bool held) {
  held_ = held;
  UpdatePause();
}

EM_BOOL WebPlatform::OnContextLost(int, const void*, void* self) {
  auto* p = static_cast<WebPlatform*>(self);
  p->contextLost_ = true;
  ++p->contextLosses_;
  if (p->onLost_) p->onLost_();
  p->world_.services().log().Info("WebGL context lost; waiting for it to come back");
  // True: the default is prevented, which is what lets the browser restore the context.
  return EM_TRUE;
}

EM_BOOL WebPlatform::OnContextRestored(int, const void*, void* self) {
  auto* p = static_cast<WebPlatform*>(self);
  emscripten_webgl_make_context_current(p->context_);
  std::string error;
  if (p->onRestart_ && !p->onRestart_(error)) {
    PageEvent("error", error.c_str());
    return EM_TRUE;
  }
  p->contextLost_ = false;
  ++p->contextRestores_;
  p->world_.services().log().Info("WebGL context restored");
  return EM_TRUE;
}

}  // namespace engine
