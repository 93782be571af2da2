#include "engine/platform/sdl/SdlWindow.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include <cmath>

namespace engine {

std::unique_ptr<SdlWindow> SdlWindow::Open(const Options& options, std::string& error) {
  // The mouse stays the mouse: no made-up touches from it (the touches SDL makes up the other way
  // round are dropped by PointerInput).
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("cannot open a window: SDL video did not start (") + SDL_GetError() +
            "); is there a display?";
    return nullptr;
  }
  std::unique_ptr<SdlWindow> w(new SdlWindow());

  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
  if (!w->window_) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(w->window_, 120, 200);
  w->id_ = SDL_GetWindowID(w->window_);
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) {
    error = std::string("cannot create an OpenGL ES 3.0 context: ") + SDL_GetError();
    return nullptr;
  }
  if (SDL_GL_MakeCurrent(w->window_, static_cast<SDL_GLContext>(w->context_)) != 0) {
    error = std::string("cannot make the OpenGL ES 3.0 context current: ") + SDL_GetError();
    return nullptr;
  }
  // Some drivers hand out an older context than asked for; the renderer needs 3.0.
  GLint major = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  if (major < 3) {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    error = std::string("cannot create an OpenGL ES 3.0 context: the driver gave ") +
            (version ? version : "an older version");
    return nullptr;
  }
  // Adaptive vsync first (a late frame tears instead of halving the rate), then plain vsync.
  w->vsync_ = options.vsync && (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0);
  if (!options.vsync) SDL_GL_SetSwapInterval(0);
  return w;
}

SdlWindow::~SdlWindow() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlWindow::PointsSize(int& width, int& height) const {
  SDL_GetWindowSize(window_, &width, &height);
}

void SdlWindow::PixelSize(int& width, int& height) const {
  SDL_GL_GetDrawableSize(window_, &width, &height);
}

float SdlWindow::dpi() const {
  float ddpi = 0.f;
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 &&
      std::isfinite(ddpi) && ddpi > 1.f) {
    return ddpi;
  }
  int pw = 0, ph = 0, px = 0, py = 0;
  PointsSize(pw, ph);
  PixelSize(px, py);
  const float scale = pw > 0 && px > 0 ? static_cast<float>(px) / static_cast<float>(pw) : 1.f;
  return 96.f * scale;
}

std::string SdlWindow::glDescription() const {
  const auto str = [](GLenum name) {
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    return std::string(s ? s : "?");
  };
  return str(GL_RENDERER) + ", " + str(GL_VERSION);
}

void SdlWindow::Swap() {
  SDL_GL_SwapWindow(window_);
}

bool SdlWindow::SetFullscreen(bool on) {
  return SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
}

bool SdlWindow::fullscreen() const {
  // Either kind of full screen counts (F11 only ever asks for the desktop kind).
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

}  // namespace engine
