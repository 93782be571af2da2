// SdlWindow: the desktop build's window and its OpenGL ES 3.0 context — resizable, high-density
// aware, vsync where the driver allows it, multisampled where its pixels are large enough for
// the edges to show (gfx::MultisamplesFor) — and what the game needs to know of it: the size in
// points (mouse coordinates) and in pixels (the drawable), and the display's density.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct SDL_Window;

namespace engine {

class SdlWindow {
 public:
  struct Options {
    int width = 450;  // points; a portrait phone's shape
    int height = 800;
    bool hidden = false;  // offscreen runs and smoke tests: nothing appears on the desktop
    bool vsync = true;
    // Multisampling by the size of the window's pixels; off: never.
    bool antialias = true;
    std::string title = "Prism Hop";
  };

  // Starts SDL's video subsystem, opens the window and makes its GLES 3.0 context current. On
  // failure returns null and sets error to one line saying what could not be done.
  static std::unique_ptr<SdlWindow> Open(const Options& options, std::string& error);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  SDL_Window* window() const { return window_; }
  std::uint32_t id() const { return id_; }
  void PointsSize(int& width, int& height) const;
  void PixelSize(int& width, int& height) const;
  // Pixels per inch of the display the window is on. When the system cannot tell: 96 points per
  // inch, times the window's pixels per point.
  float dpi() const;
  // Whether swaps wait for the display (when not, the app paces its frames itself).
  bool vsync() const { return vsync_; }
  // Samples per pixel of the window's framebuffer (0: not multisampled).
  int multisamples() const { return multisamples_; }
  // The GL_RENDERER and GL_VERSION strings of the context, for the log.
  std::string glDescription() const;
  void Swap();
  // Full screen at the desktop's own resolution (no mode switch), or back to the window it was.
  // Returns false, leaving things as they were, when the system refuses.
  bool SetFullscreen(bool on);
  bool fullscreen() const;

 private:
  SdlWindow() = default;
  // Opens the window (hidden) and makes its context current with that many samples per pixel.
  bool Create(const Options& options, int samples, std::string& error);
  // Closes the window and its context.
  void Destroy();
  // Drawable pixels per point (1 when the window has no size yet).
  float pixelRatio() const;

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  std::uint32_t id_ = 0;
  bool vsync_ = false;
  int multisamples_ = 0;
};

}  // namespace engine
