// Screen: what the platform knows of the display — size in pixels, density, the safe area clear
// of notches and rounded corners — and the application's frame-rate setting.
#pragma once

namespace engine {

struct SafeArea {
  // Insets in pixels from each edge.
  float left = 0.f, right = 0.f, top = 0.f, bottom = 0.f;
};

class Screen {
 public:
  int width() const { return width_; }
  int height() const { return height_; }
  // Pixels per inch; 0 when the platform cannot tell.
  float dpi() const { return dpi_; }
  const SafeArea& safeArea() const { return safeArea_; }
  void SetSize(int width, int height) {
    width_ = width < 0 ? 0 : width;
    height_ = height < 0 ? 0 : height;
  }
  void SetDpi(float dpi) { dpi_ = dpi; }
  void SetSafeArea(const SafeArea& area) { safeArea_ = area; }

  // Frames per second the game asks for; -1 lets the platform choose (vsync).
  int targetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

 private:
  // A portrait phone until a platform says otherwise.
  int width_ = 1080;
  int height_ = 1920;
  float dpi_ = 440.f;
  SafeArea safeArea_;
  int targetFrameRate_ = -1;
};

}  // namespace engine
