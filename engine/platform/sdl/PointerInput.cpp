/*
 * Converts mouse and finger events to column pixels and keeps track of which contacts are down.
 * Feed passes each event through Map, which updates that record and returns a report or nothing.
 * The window size and column must be current before events are mapped, because positions are
 * converted on arrival and stored converted. CancelAll ends whatever the record still holds, at
 * its last known position.
 */
#include "engine/platform/sdl/PointerInput.h"

#include <algorithm>

namespace engine {

void PointerInput::SetWindowSize(int pointsWidth, int pointsHeight, int pixelWidth,
                                 int pixelHeight) {
  // A zero-sized window still maps to something finite; nothing can be touched in it anyway.
  pointsWidth_ = std::max(pointsWidth, 1);
  pointsHeight_ = std::max(pointsHeight, 1);
  pixelWidth_ = std::max(pixelWidth, 1);
  pixelHeight_ = std::max(pixelHeight, 1);
}

void PointerInput::SetColumn(const PixelRect& column) {
  column_ = column;
}

Vec2 PointerInput::ColumnOrigin() const {
  return {static_cast<float>(column_.x), static_cast<float>(column_.y)};
}

// Scales points to pixels, flips y to point up, then subtracts the column's corner. In an 800 x
// 600 point window with 1600 x 1200 pixels and a column at (400, 0), the mouse at (400, 150)
// becomes (800, 900), then (400, 900).
Vec2 PointerInput::MousePixels(float x, float y) const {
  const float sx = static_cast<float>(pixelWidth_) / static_cast<float>(pointsWidth_);
  const float sy = static_cast<float>(pixelHeight_) / static_cast<float>(pointsHeight_);
  return Vec2(x * sx, static_cast<float>(pixelHeight_) - y * sy) - ColumnOrigin();
}

// Finger coordinates are fractions of the window, so they scale by the pixel size alone and the
// point size plays no part.
Vec2 PointerInput::FingerPixels(float x, float y) const {
  return Vec2(x * static_cast<float>(pixelWidth_), (1.f - y) * static_cast<float>(pixelHeight_)) -
         ColumnOrigin();
}

int PointerInput::FindFinger(std::int64_t id) const {
  for (const Finger& f : fingers_) {
    if (f.systemId == id) return f.id;
  }
  return -1;
}

std::optional<TouchReport> PointerInput::Map(const PointerEvent& e) {
  using Kind = PointerEvent::Kind;
  // Tested before the switch so that a made-up report cannot change which contacts count as down.
  if (e.synthesized) return std::nullopt;
  switch (e.kind) {
    case Kind::MouseDown: {
      if (!e.primaryButton) return std::nullopt;
      mouseDown_ = true;
      // Remembered because a later cancel brings no position of its own.
      mouseLast_ = MousePixels(e.x, e.y);
      return TouchReport{TouchPhase::Began, GestureSource::kMouseFinger, mouseLast_};
    }
    case Kind::MouseMove: {
      if (!mouseDown_) return std::nullopt;
      mouseLast_ = MousePixels(e.x, e.y);
      return TouchReport{TouchPhase::Moved, GestureSource::kMouseFinger, mouseLast_};
    }
    case Kind::MouseUp: {
      if (!e.primaryButton || !mouseDown_) return std::nullopt;
      mouseDown_ = false;
      mouseLast_ = MousePixels(e.x, e.y);
      return TouchReport{TouchPhase::Ended, GestureSource::kMouseFinger, mouseLast_};
    }
    case Kind::FingerDown: {
      const Vec2 p = FingerPixels(e.x, e.y);
      int id = FindFinger(e.fingerId);
      if (id < 0) {
        // The lowest id not held, so ids stay small however many touches a session has.
        id = 0;
        // With ids 0 and 2 held the new finger gets 1. Each pass tries the next id against the
        // whole list, since the list is in order of arrival, not of id.
        while (std::any_of(fingers_.begin(), fingers_.end(),
                           [id](const Finger& f) { return f.id == id; })) {
          ++id;
        }
        fingers_.push_back({e.fingerId, id, p});
      }
      // A second down of a finger already held means its lift was lost; the gesture source
      // ends the old touch itself.
      return TouchReport{TouchPhase::Began, id, p};
    }
    case Kind::FingerMove: {
      for (Finger& f : fingers_) {
        if (f.systemId == e.fingerId) {
          f.last = FingerPixels(e.x, e.y);
          return TouchReport{TouchPhase::Moved, f.id, f.last};
        }
      }
      return std::nullopt;
    }
    case Kind::FingerUp: {
      for (auto it = fingers_.begin(); it != fingers_.end(); ++it) {
        if (it->systemId == e.fingerId) {
          // Copied out before the erase, which invalidates the iterator.
          const TouchReport r{TouchPhase::Ended, it->id, FingerPixels(e.x, e.y)};
          fingers_.erase(it);
          return r;
        }
      }
      return std::nullopt;
    }
  }
  return std::nullopt;
}

void PointerInput::Feed(const PointerEvent& event, GestureSource& gestures) {
  if (const auto r = Map(event)) gestures.Feed(r->phase, r->finger, r->position);
}

void PointerInput::CancelAll(GestureSource& gestures) {
  if (mouseDown_) {
    gestures.Feed(TouchPhase::Cancelled, GestureSource::kMouseFinger, mouseLast_);
    mouseDown_ = false;
  }
  for (const Finger& f : fingers_) gestures.Feed(TouchPhase::Cancelled, f.id, f.last);
  fingers_.clear();
}

}  // namespace engine
