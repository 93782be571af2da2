#include "app/web/WebGame.h"

#include "app/session/SnapshotJson.h"
#include "engine/platform/web/WebAudio.h"
#include "engine/platform/web/WebNotifications.h"
#include "engine/services/Services.h"
#include "game/persistence/Util.h"
#include "game/services/Quillo.h"

namespace prismhop {

SessionOptions WebGame::OptionsFor(const std::string& autopilot, const game::Variant& variant) {
  SessionOptions options;
  options.variant = variant;
  // The World's own start seeds, as the page has always played, and the autopilot's 1.
  options.seed = std::nullopt;
  options.autopilotSeed = 1u;
  options.autopilot = ParseAutopilotKind(autopilot);
  return options;
}

WebGame::WebGame(const std::string& autopilot, const game::Variant& variant)
    : session_(OptionsFor(autopilot, variant)) {
  engine::Services& services = session_.world().services();
  if (!autopilot.empty() && !session_.autopilot())
    services.log().Warning("autopilot ignored: \"" + autopilot + "\" is not one of " +
                           kAutopilotNames);
  services.SetPrefsBackend(MakePrefsBackend());
  services.SetNotifications(std::make_unique<engine::WebNotifications>());
  // Before the scene loads its sounds, which are rendered at the backend's rate.
  services.audio().UseBackend<engine::WebAudio>();
  game::Quillo::sink = analytics_;
  session_.world().SetRenderer([this] { Draw(); });
}

WebGame::~WebGame() {
  session_.world().SetRenderer(nullptr);
  if (game::Quillo::sink == analytics_) game::Quillo::sink.reset();
}

std::unique_ptr<engine::WebPrefsBackend> WebGame::MakePrefsBackend() {
  auto backend = std::make_unique<engine::WebPrefsBackend>();
  // Mid-save, inside a frame: the page moves play elsewhere once the frame is over.
  backend->SetConflictHandler([] { engine::WebPlatform::PageEvent("conflict"); });
  backend->SetWritable(ownsPlay_);
  prefsBackend_ = backend.get();
  return backend;
}

bool WebGame::Start() {
  // The page sizes the canvas and reports it (Resize) before anything reads the screen.
  engine::WebPlatform::PageEvent("start");
  if (!platform_.CreateContext()) return false;
  // The browser's GPU process compiles the shaders while the scene is built here; the renderer
  // waits for them after.
  renderer_.BeginInit();
  std::string error;
  if (!session_.Start(error)) {
    engine::WebPlatform::PageEvent("error", error.c_str());
    return false;
  }
  if (!InitRenderer(error)) {
    engine::WebPlatform::PageEvent("error", error.c_str());
    return false;
  }
  platform_.SetContextHandlers([this] { renderer_.OnContextLost(); },
                               [this](std::string& why) { return InitRenderer(why); });
  platform_.StartLoop([this](double seconds) { Tick(seconds); });
  return true;
}

bool WebGame::InitRenderer(std::string& error) {
  if (renderer_.Init(error)) return true;
  session_.world().services().log().Error("renderer: " + error);
  return false;
}

void WebGame::Tick(double seconds) {
  session_.Step(seconds, ownsPlay_);
  if (session_.frames() == 1) engine::WebPlatform::PageEvent("firstframe");
}

void WebGame::Draw() {
  if (!platform_.BeginDraw() || !renderer_.initialized()) return;
  const engine::Screen& screen = session_.world().screen();
  renderer_.Render(session_.world(), screen.width(), screen.height());
}

void WebGame::SetOwnsPlay(bool owns) {
  if (owns == ownsPlay_) return;
  engine::Prefs& prefs = session_.world().services().prefs();
  if (!owns) {
    // What this tab has goes in while it may still write; the tab taking over waits for it.
    prefs.Save();
    ownsPlay_ = false;
    prefsBackend_->SetWritable(false);
    platform_.SetTakesTouches(false);
    platform_.SetHeld(true);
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
  platform_.SetTakesTouches(true);
  platform_.SetHeld(false);
  // The run this tab was on is void; the reload builds the next one from the stored progress.
  game::Util::ReloadLevel();
}

const std::string& WebGame::StateJson() {
  engine::json::Value s = ToJson(session_.TakeSnapshot());
  s["ownsPlay"] = ownsPlay_;
  s["contextLost"] = platform_.contextLost();
  s["contextLosses"] = platform_.contextLosses();
  s["contextRestores"] = platform_.contextRestores();
  s["renderer"] = renderer_.initialized() ? "ready" : "down";
  s["drawCalls"] = renderer_.stats().drawCalls;
  const game::Variant& v = session_.options().variant;
  s["switches"] = engine::json::Value::Object{
      {"flat", v.flat}, {"race", v.race}, {"movePlatform", v.movePlatform}};
  // A label holding broken UTF-8 comes out with U+FFFD in its place: it must not take the page
  // down.
  state_ = engine::json::Write(s);
  return state_;
}

}  // namespace prismhop
