// KeySteering: the arrow keys (and A/D) as a finger. While a steer key is held a virtual finger is
// down and slides sideways at a steady speed, so the keys steer through exactly the swipe path a
// real finger takes (and the first press starts a run, as the first swipe does). It knows nothing
// of SDL: the backend says which keys went down and up, and advances it once per frame.
//
// The finger goes down at the column's centre and, in the same frame, jumps just past the gesture
// source's swipe threshold: a tap of a key is then already a swipe (the game counts movement only
// from the swipe's start, so the jump itself moves nothing). With several steer keys held the one
// pressed last steers; the finger lifts when none is held.
#pragma once

#include <vector>

#include "engine/input/GestureSource.h"
#include "engine/math/Math.h"
#include "engine/render/PortraitColumn.h"

namespace engine {

class KeySteering {
 public:
  enum class Direction { Left = -1, Right = 1 };

  // The key finger's id: apart from the mouse (-1) and real fingers (0 up), so a drag and the keys
  // never take each other's touch (whichever went down first drives, as with two fingers).
  static constexpr int kFinger = -2;
  // Sideways speed in column widths per second. In the default window a lane is about a seventh
  // of the column's width, so a held key crosses one in about a quarter of a second (a bigger
  // window on the same display crosses a little faster: the game's steering gain grows with the
  // screen's size in inches).
  static constexpr float kColumnWidthsPerSecond = 0.6f;

  // The column the game sees (its size; the finger's positions are column pixels).
  void SetColumn(int width, int height);
  float speed() const { return kColumnWidthsPerSecond * static_cast<float>(width_); }

  // A steer key went down (any id that is stable for the key, e.g. its scancode). A key already
  // held (a key repeat) changes nothing.
  void Press(int key, Direction direction, GestureSource& gestures);
  void Release(int key, GestureSource& gestures);
  // Slides the finger for a frame that lasted seconds.
  void Advance(double seconds, GestureSource& gestures);
  // Lifts the finger without a release (pause, lost focus): the keys count as up until pressed
  // again (or repeated).
  void CancelAll(GestureSource& gestures);

  bool held() const { return !keys_.empty(); }
  Vec2 fingerPosition() const { return position_; }

 private:
  struct HeldKey {
    int key;
    Direction direction;
  };

  std::vector<HeldKey> keys_;  // in the order pressed
  int width_ = 1;
  int height_ = 1;
  Vec2 position_{0.f};
};

}  // namespace engine
