// PointerInput: turns the desktop's mouse and touch-finger reports into the gesture source's
// touches — pixels of the game's column (PortraitColumn) with the origin at its bottom-left, the
// mouse as finger GestureSource::kMouseFinger, and real fingers as small ids from 0. A contact in
// the bands beside the column still counts (x then falls outside 0..width): steering only uses how
// far the finger moves, and the whole window is something to drag on. It knows nothing of SDL (the
// backend copies each SDL event into a PointerEvent), so the mapping is tested without a window.
//
// What it drops, and why:
//  - mouse reports the system made up from a finger (SDL marks them SDL_TOUCH_MOUSEID): the finger
//    itself is reported too, so keeping both would count every swipe twice;
//  - finger reports made up from the mouse (SDL_MOUSE_TOUCHID), for the same reason;
//  - buttons other than the left one, mouse motion with the button up, and lifts of fingers or
//    buttons that never went down.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/input/GestureSource.h"
#include "engine/math/Math.h"
#include "engine/render/PortraitColumn.h"

namespace engine {

struct PointerEvent {
  enum class Kind { MouseDown, MouseMove, MouseUp, FingerDown, FingerMove, FingerUp };
  Kind kind = Kind::MouseMove;
  // Mouse: window coordinates (points), origin top-left. Finger: 0..1 across the window, origin
  // top-left.
  float x = 0.f;
  float y = 0.f;
  // Mouse down/up: whether it is the left button. Mouse move: whether the left button is held.
  bool primaryButton = true;
  // A mouse report made up from a finger, or a finger report made up from the mouse.
  bool synthesized = false;
  std::int64_t fingerId = 0;
};

struct TouchReport {
  TouchPhase phase = TouchPhase::Began;
  int finger = 0;
  Vec2 position{0.f};
};

class PointerInput {
 public:
  // The window's size in points (what mouse coordinates count in) and its drawable size in
  // pixels (what the gesture source counts in); they differ on a high-density display.
  void SetWindowSize(int pointsWidth, int pointsHeight, int pixelWidth, int pixelHeight);
  // Where the game is drawn in the drawable (pixels, bottom-left origin); until set, the game
  // has the whole drawable.
  void SetColumn(const PixelRect& column);

  // The touch report for one pointer event, or nothing when the event is dropped.
  std::optional<TouchReport> Map(const PointerEvent& event);
  // Map, then feed the result (if any) to the gesture source.
  void Feed(const PointerEvent& event, GestureSource& gestures);
  // Cancels every contact held down (the window lost focus or was hidden mid-swipe: the lift will
  // never come) and feeds the cancels.
  void CancelAll(GestureSource& gestures);

  bool mouseDown() const { return mouseDown_; }
  std::size_t fingersDown() const { return fingers_.size(); }

 private:
  // Drawable pixels (bottom-left origin) of the column's bottom-left corner.
  Vec2 ColumnOrigin() const;
  Vec2 MousePixels(float x, float y) const;
  Vec2 FingerPixels(float x, float y) const;
  // The small id of a finger held down, or -1.
  int FindFinger(std::int64_t id) const;

  struct Finger {
    std::int64_t systemId;
    int id;
    Vec2 last;
  };

  int pointsWidth_ = 1;
  int pointsHeight_ = 1;
  int pixelWidth_ = 1;
  int pixelHeight_ = 1;
  PixelRect column_;  // only its origin matters here
  bool mouseDown_ = false;
  Vec2 mouseLast_{0.f};
  std::vector<Finger> fingers_;
};

}  // namespace engine
