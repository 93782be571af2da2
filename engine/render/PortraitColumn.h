// PortraitColumn: where the game sits in a desktop window — a centred portrait column at full
// height once the window is wider than a phone held upright, the whole window otherwise (a tall or
// narrow window is already a phone's shape, and the camera widens its view for it). The same rule
// as the browser build on a desktop, so both builds lay the game out alike. Fit places a replay's
// recorded screen in a window or a canvas of another shape, in both builds.
#pragma once

namespace engine {

// Pixels, origin at the bottom-left of the window's drawable (or the canvas).
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  bool operator==(const PixelRect&) const = default;
};

struct PortraitColumn {
  // The column's width over its height: a 9:16 phone.
  static constexpr double kAspect = 9.0 / 16.0;
  // Up to this width over height the window is used whole; a 3:4 window still looks like a
  // (stubby) phone, and clamping it would only waste its sides.
  static constexpr double kMaxFullAspect = 0.75;

  // The column for a drawable of width x height pixels (an empty drawable gives itself back).
  static PixelRect For(int width, int height);
  // The largest rectangle of the given width over height, centred in the drawable: a replay's
  // screen is the recording's, and drawing it in any other shape would stretch the picture.
  static PixelRect Fit(int width, int height, double aspect);
};

}  // namespace engine
