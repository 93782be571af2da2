#include "app/web/WebApp.h"

#include <emscripten.h>

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "app/headless/HeadlessOptions.h"
#include "app/web/WebNotifications.h"
#include "app/web/WebPrefsBackend.h"
#include "engine/input/GestureSource.h"
#include "engine/render/Camera.h"
#include "engine/render/CanvasGroup.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextLabel.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/services/Services.h"
#include "game/actors/Player.h"
#include "game/persistence/Util.h"
#include "game/run/GameManager.h"
#include "game/scene/GameScene.h"
#include "game/services/Quillo.h"
#include "game/ui/MenuManager.h"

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
  if (typeof window.prismhopPageEvent === "function") {
    window.prismhopPageEvent(UTF8ToString(what), UTF8ToString(detail));
  }
});
// clang-format on

namespace prismhop {

namespace {

const char* ColorName(game::COLOR c) {
  switch (c) {
    case game::RED:
      return "RED";
    case game::GREEN:
      return "GREEN";
    case game::BLUE:
      return "BLUE";
  }
  return "?";
}

}  // namespace

WebApp::WebApp() {
  engine::Services& services = world_.services();
  services.log().SetSink([](engine::LogLevel level, const std::string& line) {
    prismhop_console(static_cast<int>(level), line.c_str());
  });
  services.SetPrefsBackend(MakePrefsBackend());
  game::Quillo::sink = analytics_;
  services.SetNotifications(std::make_unique<WebNotifications>());
  services.haptics().SetBackend(
      [](engine::HapticKind kind) { prismhop_vibrate(static_cast<int>(kind)); },
      prismhop_can_vibrate() != 0);
  world_.SetRenderer([this] { Draw(); });
  world_.scenes().sceneLoaded.Add(this, nullptr, [this](const std::string&) {
    ++scenesLoaded_;
    if (pilot_) pilot_->BeginRun();
  });
}

WebApp::~WebApp() {
  world_.scenes().sceneLoaded.Remove(this, nullptr);
  if (game::Quillo::sink == analytics_) game::Quillo::sink.reset();
}

std::unique_ptr<WebPrefsBackend> WebApp::MakePrefsBackend() {
  auto backend = std::make_unique<WebPrefsBackend>();
  // Mid-save, inside a frame: the page moves play elsewhere once the frame is over.
  backend->SetConflictHandler([] { prismhop_page_event("conflict", ""); });
  backend->SetWritable(ownsPlay_);
  prefsBackend_ = backend.get();
  return backend;
}

bool WebApp::Start(const std::string& autopilot) {
  // The page sizes the canvas and reports it (Resize) before anything reads the screen.
  prismhop_page_event("start", "");
  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.majorVersion = 2;
  attrs.minorVersion = 0;
  attrs.alpha = EM_FALSE;
  attrs.depth = EM_TRUE;
  attrs.stencil = EM_FALSE;
  attrs.antialias = EM_TRUE;
  attrs.premultipliedAlpha = EM_TRUE;
  attrs.preserveDrawingBuffer = EM_FALSE;
  attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
  attrs.failIfMajorPerformanceCaveat = EM_FALSE;
  context_ = emscripten_webgl_create_context(kCanvas, &attrs);
  if (context_ <= 0) {
    prismhop_page_event("nowebgl2", "");
    return false;
  }
  emscripten_webgl_make_context_current(context_);
  emscripten_set_webglcontextlost_callback(kCanvas, this, EM_FALSE, &WebApp::OnContextLost);
  emscripten_set_webglcontextrestored_callback(kCanvas, this, EM_FALSE, &WebApp::OnContextRestored);
  if (!InitRenderer()) {
    prismhop_page_event("error", rendererError_.c_str());
    return false;
  }

  if (!autopilot.empty()) {
    std::string error;
    const auto options = ParseHeadlessOptions({"--autopilot", autopilot}, error);
    if (options) {
      autopilotName_ = autopilot;
      pilot_.emplace(options->autopilot, feed_, 1u);
    } else {
      world_.services().log().Warning("autopilot ignored: " + error);
    }
  }

  game::GameScene::Load();
  if (pilot_) pilot_->BeginRun();
  emscripten_request_animation_frame_loop(&WebApp::OnAnimationFrame, this);
  return true;
}

bool WebApp::InitRenderer() {
#if PRISMHOP_HAS_GFX
  rendererError_.clear();
  if (!renderer_.Init(rendererError_)) {
    world_.services().log().Error("renderer: " + rendererError_);
    return false;
  }
#endif
  return true;
}

void WebApp::Resize(int width, int height, float dpi, const engine::SafeArea& safe) {
  world_.screen().SetSize(width, height);
  if (std::isfinite(dpi) && dpi > 0.f) world_.screen().SetDpi(dpi);
  world_.screen().SetSafeArea(safe);
}

void WebApp::Touch(int phase, int finger, float x, float y) {
  static constexpr engine::TouchPhase kPhases[] = {
      engine::TouchPhase::Began, engine::TouchPhase::Moved, engine::TouchPhase::Ended,
      engine::TouchPhase::Cancelled};
  if (phase < 0 || phase > 3) return;
  // A tab that does not play takes no new touches, but a finger that was down when play moved
  // away still ends its swipe.
  if (!ownsPlay_ && phase <= 1) return;
  world_.gestures().Feed(kPhases[phase], finger, engine::Vec2{x, y});
}

void WebApp::FlushNow() {
  world_.Frame(0.0);
  world_.services().prefs().Save();
}

void WebApp::UpdatePause() {
  const bool pause = hidden_ || !ownsPlay_;
  if (pause == pauseQueued_) return;
  pauseQueued_ = pause;
  world_.QueuePause(pause);
  if (pause) {
    FlushNow();
  } else {
    // The time the game stood still is not a frame.
    lastFrameMs_ = -1.0;
  }
}

void WebApp::Visibility(bool hidden) {
  if (hidden == hidden_) return;
  hidden_ = hidden;
  UpdatePause();
}

void WebApp::PageHide() {
  hidden_ = true;
  pauseQueued_ = true;
  world_.QueuePause(true);
  world_.QueueQuit();
  FlushNow();
}

void WebApp::PageShow() {
  // Back from the page cache: the same World plays on.
  if (!hidden_) return;
  hidden_ = false;
  UpdatePause();
}

void WebApp::Focus(bool focused) {
  world_.QueueFocus(focused);
}

void WebApp::SetOwnsPlay(bool owns) {
  if (owns == ownsPlay_) return;
  engine::Prefs& prefs = world_.services().prefs();
  if (!owns) {
    // What this tab has goes in while it may still write; the tab taking over waits for it.
    prefs.Save();
    ownsPlay_ = false;
    prefsBackend_->SetWritable(false);
    UpdatePause();
    return;
  }
  ownsPlay_ = true;
  if (prefsBackend_->persistent()) {
    // Another tab may have played since: its progress is the one to go on from.
    prefs.SetBackend(MakePrefsBackend());
  } else {
    // Nothing is shared without storage: this tab's own values are the ones to keep.
    prefsBackend_->SetWritable(true);
  }
  UpdatePause();
  // The run this tab was on is void; the reload builds the next one from the stored progress.
  game::Util::ReloadLevel();
}

EM_BOOL WebApp::OnAnimationFrame(double timeMs, void* self) {
  return static_cast<WebApp*>(self)->Tick(timeMs) ? EM_TRUE : EM_FALSE;
}

bool WebApp::Tick(double timeMs) {
  // A stall (a debugger, a swapped-out tab) is cut short by the World's longest frame.
  const double dt = lastFrameMs_ < 0.0 ? 1.0 / 60.0 : (timeMs - lastFrameMs_) / 1000.0;
  lastFrameMs_ = timeMs;
  const engine::Screen& screen = world_.screen();
  if (engine::Camera* cam = engine::Camera::main()) {
    if (cam->pixelWidth() != screen.width() || cam->pixelHeight() != screen.height()) {
      cam->SetScreenSize(screen.width(), screen.height());
    }
  }
  if (pilot_ && ownsPlay_) pilot_->Step();
  world_.Frame(dt);
  ++frames_;
  if (frames_ == 1) prismhop_page_event("firstframe", "");
  return true;
}

void WebApp::Draw() {
  if (contextLost_ || hidden_) return;
  const int w = world_.screen().width();
  const int h = world_.screen().height();
  if (w <= 0 || h <= 0) return;
  emscripten_webgl_make_context_current(context_);
#if PRISMHOP_HAS_GFX
  if (renderer_.initialized()) renderer_.Render(world_, w, h);
#else
  // Without the renderer the page shows the camera's background, so a frame still appears.
  glViewport(0, 0, w, h);
  engine::Color c{0.1f, 0.1f, 0.15f, 1.f};
  if (engine::Camera* cam = engine::Camera::main()) c = cam->backgroundColor();
  glClearColor(c.r, c.g, c.b, 1.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
#endif
}

EM_BOOL WebApp::OnContextLost(int, const void*, void* self) {
  auto* app = static_cast<WebApp*>(self);
  app->contextLost_ = true;
  ++app->contextLosses_;
#if PRISMHOP_HAS_GFX
  app->renderer_.OnContextLost();
#endif
  app->world_.services().log().Info("WebGL context lost; waiting for it to come back");
  // True: the default is prevented, which is what lets the browser restore the context.
  return EM_TRUE;
}

EM_BOOL WebApp::OnContextRestored(int, const void*, void* self) {
  auto* app = static_cast<WebApp*>(self);
  emscripten_webgl_make_context_current(app->context_);
  if (!app->InitRenderer()) {
    prismhop_page_event("error", app->rendererError_.c_str());
    return EM_TRUE;
  }
  app->contextLost_ = false;
  ++app->contextRestores_;
  app->world_.services().log().Info("WebGL context restored");
  return EM_TRUE;
}

const std::string& WebApp::StateJson() {
  nlohmann::json s;
  const engine::Screen& screen = world_.screen();
  s["frames"] = frames_;
  s["scenesLoaded"] = scenesLoaded_;
  s["paused"] = world_.paused();
  s["ownsPlay"] = ownsPlay_;
  s["width"] = screen.width();
  s["height"] = screen.height();
  s["dpi"] = screen.dpi();
  s["safeArea"] = {{"left", screen.safeArea().left},
                   {"right", screen.safeArea().right},
                   {"top", screen.safeArea().top},
                   {"bottom", screen.safeArea().bottom}};
  engine::Prefs& prefs = world_.services().prefs();
  s["best"] = prefs.GetInt("BEST_SCORE", 0);
  s["storedLevel"] = prefs.GetInt("CURRENT_LEVEL", 1);
  s["level"] = nullptr;
  s["running"] = false;
  s["started"] = false;
  s["gameOver"] = false;
  if (game::GameManager* gm = game::GameManager::instance.get()) {
    s["level"] = gm->CURRENT_LEVEL;
    s["started"] = gm->gameIsStarted;
    s["gameOver"] = gm->isGameOver;
    s["running"] = gm->gameIsStarted && !gm->isGameOver;
    if (game::Player* player = gm->player.get()) {
      const engine::Vec3 p = player->transform().position();
      s["ball"] = {{"x", p.x}, {"y", p.y}, {"z", p.z}, {"color", ColorName(player->color())}};
      // The colour the ball is drawn with (its material), 0..255, for tests that look at pixels.
      if (player->m_renderer && player->m_renderer->sharedMaterial()) {
        const engine::Color c = player->m_renderer->sharedMaterial()->color();
        const auto byte = [](float v) {
          return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
        };
        s["ball"]["rgb"] = {byte(c.r), byte(c.g), byte(c.b)};
      }
      if (engine::Camera* cam = engine::Camera::main()) {
        const engine::Vec3 sp = cam->WorldToScreenPoint(p);
        // Pixels from the canvas's top-left corner, as a screenshot counts them.
        s["ballScreen"] = {
            {"x", sp.x}, {"y", static_cast<float>(screen.height()) - sp.y}, {"depth", sp.z}};
      }
    }
  }
  s["score"] = nullptr;
  if (game::MenuManager* menu = game::MenuManager::instance.get()) {
    s["score"] = menu->score;
    // The dark layer over the scene: 1 while a new scene is still dark, 0 once it has faded in.
    s["fade"] = menu->imageFade ? menu->imageFade->alpha() : 0.f;
    nlohmann::json texts = nlohmann::json::object();
    if (menu->textLevelCurrent) texts["levelCurrent"] = menu->textLevelCurrent->text();
    if (menu->textLevelNext) texts["levelNext"] = menu->textLevelNext->text();
    if (menu->textLevel) texts["level"] = menu->textLevel->text();
    if (menu->textScore) texts["score"] = menu->textScore->text();
    if (menu->textBestScore) texts["best"] = menu->textBestScore->text();
    if (menu->textComplete1) texts["complete1"] = menu->textComplete1->text();
    if (menu->textComplete2) texts["complete2"] = menu->textComplete2->text();
    s["texts"] = std::move(texts);
  }
  s["touching"] = world_.gestures().isTouching();
  s["swiping"] = world_.gestures().isSwiping();
  s["autopilot"] = autopilotName_;
  s["hapticsPlayed"] = world_.services().haptics().total();
  s["storage"] = prefs.backend().description();
  s["contextLost"] = contextLost_;
  s["contextLosses"] = contextLosses_;
  s["contextRestores"] = contextRestores_;
#if PRISMHOP_HAS_GFX
  s["renderer"] = renderer_.initialized() ? "ready" : "down";
  s["drawCalls"] = renderer_.stats().drawCalls;
#else
  s["renderer"] = "none";
  s["drawCalls"] = 0;
#endif
  // Replace, never throw: a label holding broken UTF-8 must not take the page down.
  state_ = s.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return state_;
}

}  // namespace prismhop
