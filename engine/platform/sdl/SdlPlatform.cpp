/*
 * Turns SDL's event queue into touches, steering, pauses, focus changes and a quit for the World,
 * and measures each frame's real time. PollEvents drains the queue through HandleEvent, which
 * routes by event type, then SyncScreen refits the column even if no size event came. The player's
 * pause, the window's state and an empty drawable meet in UpdatePause, which acts when their
 * combined answer changes. Mouse, fingers and steer keys feed one GestureSource, so a pause or
 * lost focus ends their contacts together. With watchOnly set, the World's screen and queues are
 * left alone.
 */
#include "engine/platform/sdl/SdlPlatform.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/World.h"
#include "engine/input/GestureSource.h"
#include "engine/platform/sdl/SdlAudio.h"
#include "engine/platform/sdl/SdlHaptics.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/services/Services.h"

namespace engine {

namespace {

PointerEvent FromMouseButton(const SDL_MouseButtonEvent& b, bool down) {
  PointerEvent e;
  e.kind = down ? PointerEvent::Kind::MouseDown : PointerEvent::Kind::MouseUp;
  e.x = static_cast<float>(b.x);
  e.y = static_cast<float>(b.y);
  e.primaryButton = b.button == SDL_BUTTON_LEFT;
  // SDL also makes mouse events out of touches; marking them lets PointerInput tell them from a
  // real mouse, so one tap need not count twice.
  e.synthesized = b.which == SDL_TOUCH_MOUSEID;
  return e;
}

// Which way a key steers, if it is a steer key. By the key's label (keycode), so A and D are the
// keys marked so whatever the layout.
std::optional<KeySteering::Direction> SteerDirection(SDL_Keycode key) {
  switch (key) {
    case SDLK_LEFT:
    case SDLK_a:
      return KeySteering::Direction::Left;
    case SDLK_RIGHT:
    case SDLK_d:
      return KeySteering::Direction::Right;
    default:
      return std::nullopt;
  }
}

// A letter or digit key as the game's button shortcuts name it: its label, in lower case.
std::optional<char> ShortcutKey(SDL_Keycode key) {
  // SDL's keycodes for these keys are their ASCII codes, which is what makes the cast to char
  // below valid. Keypad digits have keycodes outside both ranges and give nullopt.
  const bool letter = key >= SDLK_a && key <= SDLK_z, digit = key >= SDLK_0 && key <= SDLK_9;
  if (!letter && !digit) return std::nullopt;
  return static_cast<char>(key);
}

PointerEvent FromFinger(const SDL_TouchFingerEvent& f, PointerEvent::Kind kind) {
  PointerEvent e;
  e.kind = kind;
  // SDL gives finger positions as fractions of the window, 0 to 1, while mouse positions come in
  // points. Both go on unscaled, so the event's kind tells which unit applies.
  e.x = f.x;
  e.y = f.y;
  e.fingerId = static_cast<std::int64_t>(f.fingerId);
  e.synthesized = f.touchId == SDL_MOUSE_TOUCHID;
  return e;
}

}  // namespace

SdlPlatform::SdlPlatform(World& world, SdlWindow& window, Options options)
    : world_(world), window_(window), options_(options) {
  if (options_.haptics) haptics_ = std::make_unique<SdlHaptics>(world_.services().haptics());
  if (options_.sound) {
    Services& services = world_.services();
    services.audio().UseBackend<SdlAudio>(services.log());
    // No first click is needed for sound on a desktop.
    services.audio().Start();
  }
  SyncScreen();
}

// Defined here, where SdlHaptics is a complete type: the header only declares it, and the
// unique_ptr needs the full type to delete it.
SdlPlatform::~SdlPlatform() = default;

bool SdlPlatform::hasRumble() const {
  return haptics_ && haptics_->hasRumble();
}

void SdlPlatform::PollEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(e);
  SyncScreen();
}

void SdlPlatform::Present() {
  if (!outOfSight()) window_.Swap();
}

void SdlPlatform::WaitEvents(int timeoutMs) {
  SDL_Event e;
  // A negative timeout waits without limit. The wait takes its event off the queue, so that event
  // must be handled here; PollEvents would not see it again.
  const int got = timeoutMs < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, timeoutMs);
  if (got) HandleEvent(e);
  PollEvents();
}

void SdlPlatform::RequestQuit() {
  // Closing the last window can bring both a window close event and SDL_QUIT; this latch lets the
  // World hear of one quit.
  if (quitQueued_) return;
  quitQueued_ = true;
  // A replay's quit, if it has one, is the journal's; the viewer's only closes the window.
  if (!options_.watchOnly) world_.QueueQuit();
}

void SdlPlatform::SetVisibility(AppVisibility::Reason reason, bool on) {
  // Background and ZeroSize are not exempted, so even a window hidden on purpose pauses for those.
  if (options_.hiddenWindow &&
      (reason == AppVisibility::Reason::Hidden || reason == AppVisibility::Reason::Minimized)) {
    return;
  }
  if (!visibility_.Set(reason, on)) return;
  UpdatePause();
  // Needed besides the restart in UpdatePause, which is skipped when watching or when the player's
  // pause already holds the World paused.
  restartClock_ = true;
}

void SdlPlatform::SetUserPaused(bool paused) {
  if (userPaused_ == paused) return;
  userPaused_ = paused;
  if (options_.watchOnly) {
    UpdatePause();
    return;
  }
  if (paused) {
    pauseSign_.Show(world_);
  } else {
    pauseSign_.Hide();
  }
  UpdatePause();
}

void SdlPlatform::UpdatePause() {
  // Either cause is enough. If the player pauses, minimises and then restores the window, this
  // stays true throughout, so the World gets one pause and no early resume.
  const bool paused = userPaused_ || visibility_.paused();
  if (paused == worldPaused_) return;
  worldPaused_ = paused;
  // A swipe whose lift will never arrive is ended now, not when the player comes back.
  if (paused && !options_.watchOnly) CancelContacts();
  // A hidden or paused game is silent; its sounds wait in their voices until it is back.
  if (paused) {
    world_.services().audio().Suspend();
  } else {
    world_.services().audio().Resume();
  }
  // Watching, the host holds the replay instead; the World's pauses are the journal's.
  if (options_.watchOnly) return;
  world_.QueuePause(paused);
  restartClock_ = true;
}

void SdlPlatform::CancelContacts() {
  pointer_.CancelAll(world_.gestures());
  keys_.CancelAll(world_.gestures());
}

void SdlPlatform::HandleKey(const SDL_KeyboardEvent& key, bool down) {
  const SDL_Keycode code = key.keysym.sym;
  // Repeats are left out because a held Escape or F11 would otherwise keep toggling.
  if (down && !key.repeat) {
    if (code == SDLK_ESCAPE || code == SDLK_p) {
      SetUserPaused(!userPaused_);
      return;
    }
    if (code == SDLK_F11) {
      window_.SetFullscreen(!window_.fullscreen());
      return;
    }
  }
  if (!options_.watchOnly) HandleGameKey(key, down);
}

void SdlPlatform::HandleGameKey(const SDL_KeyboardEvent& key, bool down) {
  const SDL_Keycode code = key.keysym.sym;
  if (down && !key.repeat) {
    // The other letters and digits go to the game's buttons, whose shortcuts say what they do.
    const auto shortcut = ShortcutKey(code);
    // Steer keys are excluded, so A and D do not also fire a shortcut. P is taken by the pause in
    // HandleKey and does not get here as a first press.
    if (shortcut && !SteerDirection(code)) world_.gestures().FeedKey(*shortcut);
  }
  const auto direction = SteerDirection(code);
  if (!direction) return;
  const int id = static_cast<int>(key.keysym.scancode);  // the same key's up, whatever the layout
  if (!down) {
    // Releases pass even while paused; just the presses are held back.
    keys_.Release(id, world_.gestures());
  } else if (!worldPaused_) {
    // Repeats included: a key still held after a pause (which let go of it) steers again.
    keys_.Press(id, *direction, world_.gestures());
  }
}

void SdlPlatform::SteerHeldKeys(double seconds) {
  if (!worldPaused_) keys_.Advance(seconds, world_.gestures());
}

void SdlPlatform::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      RequestQuit();
      break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      SetVisibility(AppVisibility::Reason::Background, true);
      break;
    case SDL_APP_WILLENTERFOREGROUND:
    case SDL_APP_DIDENTERFOREGROUND:
      SetVisibility(AppVisibility::Reason::Background, false);
      break;
    case SDL_WINDOWEVENT:
      if (e.window.windowID == window_.id()) HandleWindowEvent(e.window.event);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      HandleKey(e.key, e.type == SDL_KEYDOWN);
      break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_JOYDEVICEADDED:
    case SDL_JOYDEVICEREMOVED:
      // Null when the haptics option is off.
      if (haptics_) haptics_->Rescan();
      break;
    default:
      // While paused the pointer is ignored: the ball moves with each drag, time or no time.
      if (!worldPaused_ && !options_.watchOnly) HandlePointer(e);
      break;
  }
}

void SdlPlatform::HandleWindowEvent(std::uint8_t event) {
  switch (event) {
    case SDL_WINDOWEVENT_MINIMIZED:
      SetVisibility(AppVisibility::Reason::Minimized, true);
      break;
    case SDL_WINDOWEVENT_RESTORED:
    // A minimised window can come back straight to maximised, so both events clear the reason.
    case SDL_WINDOWEVENT_MAXIMIZED:
      SetVisibility(AppVisibility::Reason::Minimized, false);
      break;
    case SDL_WINDOWEVENT_HIDDEN:
      SetVisibility(AppVisibility::Reason::Hidden, true);
      break;
    case SDL_WINDOWEVENT_SHOWN:
      SetVisibility(AppVisibility::Reason::Hidden, false);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      if (!options_.watchOnly) world_.QueueFocus(true);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      if (options_.watchOnly) break;
      // The lifts may go to another window once focus is gone, so contacts end first, before the
      // World hears of the loss.
      CancelContacts();
      world_.QueueFocus(false);
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
      SyncScreen();
      break;
    case SDL_WINDOWEVENT_CLOSE:
      RequestQuit();
      break;
    default:
      break;
  }
}

void SdlPlatform::HandlePointer(const SDL_Event& e) {
  GestureSource& gestures = world_.gestures();
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      pointer_.Feed(FromMouseButton(e.button, e.type == SDL_MOUSEBUTTONDOWN), gestures);
      break;
    case SDL_MOUSEMOTION: {
      PointerEvent p;
      p.kind = PointerEvent::Kind::MouseMove;
      p.x = static_cast<float>(e.motion.x);
      p.y = static_cast<float>(e.motion.y);
      // Motion events carry a mask of all held buttons, not a single button number, hence the bit
      // test.
      p.primaryButton = (e.motion.state & SDL_BUTTON_LMASK) != 0;
      p.synthesized = e.motion.which == SDL_TOUCH_MOUSEID;
      pointer_.Feed(p, gestures);
      break;
    }
    case SDL_FINGERDOWN:
      pointer_.Feed(FromFinger(e.tfinger, PointerEvent::Kind::FingerDown), gestures);
      break;
    case SDL_FINGERMOTION:
      pointer_.Feed(FromFinger(e.tfinger, PointerEvent::Kind::FingerMove), gestures);
      break;
    case SDL_FINGERUP:
      pointer_.Feed(FromFinger(e.tfinger, PointerEvent::Kind::FingerUp), gestures);
      break;
    default:
      break;
  }
}

void SdlPlatform::SyncScreen() {
  int pw = 0, ph = 0;
  window_.PointsSize(pw, ph);
  window_.PixelSize(pixelWidth_, pixelHeight_);
  pointer_.SetWindowSize(pw, ph, pixelWidth_, pixelHeight_);
  // Runs on each sync, so the reason clears itself as soon as the drawable has a size again. It
  // must come before the early return below, or an empty window would not pause.
  SetVisibility(AppVisibility::Reason::ZeroSize, pixelWidth_ <= 0 || pixelHeight_ <= 0);
  if (pixelWidth_ <= 0 || pixelHeight_ <= 0) return;  // the last real size stays
  if (!options_.watchOnly) {
    SyncPlayScreen();
    return;
  }
  const Screen& screen = world_.screen();
  // The cast keeps the division from being done in integers: a 450 by 800 screen gives 0.5625, not
  // 0. A screen without a size yet falls back to the column used for play.
  column_ = screen.width() > 0 && screen.height() > 0
                ? PortraitColumn::Fit(pixelWidth_, pixelHeight_,
                                      static_cast<double>(screen.width()) / screen.height())
                : PortraitColumn::For(pixelWidth_, pixelHeight_);
}

void SdlPlatform::SyncPlayScreen() {
  // Computed first because the pointer mapping, the steer keys and the World's screen all take
  // their size from it; they must agree for a touch to land where the game draws.
  column_ = PortraitColumn::For(pixelWidth_, pixelHeight_);
  pointer_.SetColumn(column_);
  keys_.SetColumn(column_.width, column_.height);
  Screen& screen = world_.screen();
  screen.SetSize(column_.width, column_.height);
  screen.SetDpi(window_.dpi());
}

double SdlPlatform::NextFrameTime() {
  const std::uint64_t now = SDL_GetPerformanceCounter();
  if (restartClock_ || lastCounter_ == 0) {
    restartClock_ = false;
    lastCounter_ = now;
    return 0.0;
  }
  const double seconds =
      static_cast<double>(now - lastCounter_) / static_cast<double>(SDL_GetPerformanceFrequency());
  // The clock moves to now whatever is returned, so time cut off by the cap is dropped rather than
  // carried into the next frame.
  lastCounter_ = now;
  // A frame of 0.01666683 s becomes 16666.83 microseconds, rounds to 16667 and returns 0.016667; a
  // stall of 1.5 s returns 0.25.
  return std::round(std::clamp(seconds, 0.0, kMaxFrameTime) * 1e6) / 1e6;
}

}  // namespace engine
