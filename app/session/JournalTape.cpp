#include "app/session/JournalTape.h"

#include "app/session/GameSession.h"
#include "game/scoring/ColorCues.h"

namespace prismhop {

JournalTape::~JournalTape() {
  Stop();
}

void JournalTape::Begin(GameSession& session) {
  session_ = &session;
  session.world().SetInputTap(this);
}

void JournalTape::Stop() {
  if (!session_) return;
  session_->world().SetInputTap(nullptr);
  session_ = nullptr;
}

const std::string& JournalTape::Ended() {
  Reopen();
  const std::size_t open = tape_.size();
  if (session_) PushDigest();
  open_ = open;
  ended_ = true;
  return tape_;
}

void JournalTape::Reopen() {
  if (ended_) tape_.resize(open_);
  ended_ = false;
}

void JournalTape::Push(std::initializer_list<double> values) {
  Reopen();
  tape_.append(reinterpret_cast<const char*>(values.begin()), values.size() * sizeof(double));
}

void JournalTape::PushDigest() {
  const std::uint64_t hash = JournalHash(JournalState(*session_));
  Push({kDigest, static_cast<double>(hash >> 32), static_cast<double>(hash & 0xffffffffu)});
}

void JournalTape::PushScreen(const JournalScreen& s) {
  Push({static_cast<double>(s.width), static_cast<double>(s.height), s.dpi, s.safe.left,
        s.safe.right, s.safe.top, s.safe.bottom});
}

void JournalTape::OnFrame(double realSeconds) {
  // As JournalRecorder::OnFrame: the state here is the one after frames_ frames, and what came in
  // since the last frame goes into this one.
  const JournalScreen now = JournalScreen::Of(session_->world().screen());
  if (frames_ == 0) {
    const game::Variant& v = session_->options().variant;
    Push({kStart, game::ColorCues::enabled() ? 1.0 : 0.0, v.flat ? 1.0 : 0.0, v.race ? 1.0 : 0.0,
          v.movePlatform ? 1.0 : 0.0});
    PushScreen(screen_ = now);
  } else if (frames_ % Journal::kDigestEvery == 0) {
    PushDigest();
  }
  if (!(now == screen_)) {
    Push({kScreen});
    PushScreen(screen_ = now);
  }
  // A frame's time is its own record; a negative one (the page's clock never goes back) would read
  // as a tag, so it would go with one.
  if (realSeconds < 0.0) Push({kFrame});
  Push({realSeconds});
  ++frames_;
}

void JournalTape::OnAppEvent(engine::AppEventKind kind, bool value) {
  Push({kEvent, static_cast<double>(kind), value ? 1.0 : 0.0});
}

void JournalTape::OnTouch(engine::TouchPhase phase, int finger, engine::Vec2 at) {
  Push({kTouch, static_cast<double>(phase), static_cast<double>(finger), at.x, at.y});
}

void JournalTape::OnKey(char key) {
  Push({kKey, static_cast<double>(static_cast<unsigned char>(key))});
}

}  // namespace prismhop
