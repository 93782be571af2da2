#include "app/web/WebGame.h"

#include <emscripten.h>

#include "app/session/SnapshotJson.h"
#include "engine/platform/web/WebAudio.h"
#include "engine/platform/web/WebNotifications.h"
#include "engine/render/PortraitColumn.h"
#include "engine/services/PrefsFormat.h"
#include "engine/services/Services.h"
#include "game/persistence/Util.h"
#include "game/services/Quillo.h"
#include "game/ui/SaveReplay.h"

#if PRISMHOP_WEB_RECORD
// clang-format off
// The journal's tape (see JournalTape.h) and the stored values the session started from, for the
// page to write out as the journal's lines (web/app.js takes them, web/journal.js writes them).
EM_JS(void, prismhop_journal_tape, (const char* tape, int bytes, const char* prefs), {
  var write = window["prismhopJournalTape"];
  if (typeof write === "function") write(new Float64Array(HEAPU8.slice(tape, tape + bytes).buffer), UTF8ToString(prefs));
});
// clang-format on
#endif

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
  game::Quillo::sink = analytics_;
  // The end-of-run screens offer the journal; the page downloads it once the frame is over.
  if (kWebRecord) game::SaveReplay::onSave = [] { engine::WebPlatform::PageEvent("savereplay"); };
  SetUp();
}

#if PRISMHOP_WEB_REPLAY
WebGame::WebGame(Journal replay, int speed)
    : replay_(std::move(replay)), speed_(speed), session_(JournalPlayer::SessionFor(*replay_)) {
  platform_.SetWatchOnly(true);
  replay_->screen.ApplyTo(session_.world().screen());
  // Nobody is holding the phone: a replay does not buzz it.
  session_.world().services().haptics().SetBackend(nullptr, false);
  // Its reports are the recorded player's over again: they stay in memory, out of the log.
  analytics_->KeepInMemory();
  game::Quillo::sink = analytics_;
  SetUp();
}
#endif

bool WebGame::replaying() const {
#if PRISMHOP_WEB_REPLAY
  return replay_.has_value();
#else
  return false;
#endif
}

void WebGame::SetUp() {
  // Before the scene loads its sounds, which are rendered at the backend's rate.
  session_.world().services().audio().UseBackend<engine::WebAudio>();
  session_.world().SetRenderer([this] { Draw(); });
}

WebGame::~WebGame() {
#if PRISMHOP_WEB_RECORD
  tape_.Stop();
#endif
  game::SaveReplay::onSave = nullptr;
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
#if PRISMHOP_WEB_RECORD
  // What the session starts from: the browser sets no start level, so the store as the backend
  // read it is what Start begins with.
  startPrefs_ = engine::PrefsFormat::Write(session_.world().services().prefs().values());
#endif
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
#if PRISMHOP_WEB_REPLAY
  if (replay_) player_.emplace(*replay_, session_);
#endif
#if PRISMHOP_WEB_RECORD
  tape_.Begin(session_);
#endif
  platform_.StartLoop([this](double seconds) { Tick(seconds); });
  return true;
}

bool WebGame::InitRenderer(std::string& error) {
  if (renderer_.Init(error)) return true;
  session_.world().services().log().Error("renderer: " + error);
  return false;
}

void WebGame::Tick(double seconds) {
  const bool first = session_.frames() == 0;
  if (replaying()) {
    TickReplay();
  } else {
    session_.Step(seconds, ownsPlay_);
  }
  if (first) engine::WebPlatform::PageEvent("firstframe");
}

void WebGame::TickReplay() {
#if PRISMHOP_WEB_REPLAY
  // The journal's own frame times, not the page's: each animation frame shows the next frames.
  for (int i = 0; i < speed_ && !player_->done(); ++i) {
    drawing_ = i + 1 == speed_;
    player_->Step();
  }
  drawing_ = true;
  if (player_->done() && !replayEndTold_) {
    replayEndTold_ = true;
    engine::WebPlatform::PageEvent("replayend", player_->divergence().c_str());
  }
#endif
}

void WebGame::Draw() {
  if (!drawing_ || !platform_.BeginDraw() || !renderer_.initialized()) return;
  const engine::Screen& screen = session_.world().screen();
  if (!replaying()) {
    renderer_.Render(session_.world(), screen.width(), screen.height());
    return;
  }
  // A replay's screen is the recording's: drawn in its shape, centred on the page's canvas.
  const int cw = platform_.canvasWidth(), ch = platform_.canvasHeight();
  const engine::PixelRect area = engine::PortraitColumn::Fit(
      cw, ch, static_cast<double>(screen.width()) / static_cast<double>(screen.height()));
  renderer_.Render(session_.world(), cw, ch, {area.x, area.y, area.width, area.height});
}

void WebGame::HandJournal() {
#if PRISMHOP_WEB_RECORD
  const std::string& tape = tape_.Ended();
  prismhop_journal_tape(tape.data(), static_cast<int>(tape.size()), startPrefs_.c_str());
#endif
}

void WebGame::SetOwnsPlay(bool owns) {
  // A replay stores nothing: it needs no turn at the store.
  if (owns == ownsPlay_ || replaying()) return;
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
  s["journal"] = kWebRecord;
#if PRISMHOP_WEB_REPLAY
  if (player_) {
    s["replay"] = engine::json::Value::Object{{"frame", player_->frame()},
                                              {"end", replay_->end},
                                              {"digestsMet", player_->digestsMet()},
                                              {"done", player_->done()},
                                              {"divergence", player_->divergence()}};
  }
#endif
  // A label holding broken UTF-8 comes out with U+FFFD in its place: it must not take the page
  // down.
  state_ = engine::json::Write(s);
  return state_;
}

}  // namespace prismhop
