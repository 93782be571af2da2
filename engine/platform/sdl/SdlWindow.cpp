#include "engine/platform/sdl/SdlWindow.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include <cmath>

#include "engine/gfx/Antialiasing.h"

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
  // Multisampled first, where wanted. The size of the window's pixels is known only once it is
  // there, so a window whose pixels turn out small is opened again without, before it shows; so
  // is one the driver cannot multisample.
  const int wanted = options.antialias ? gfx::kMultisamples : 0;
  std::string why;
  const bool made = w->Create(options, wanted, why);
  if (!made || (wanted && gfx::MultisamplesFor(w->pixelRatio()) == 0)) {
    w->Destroy();
    if (!wanted) {
      error = why;
      return nullptr;
    }
    if (!w->Create(options, 0, error)) return nullptr;
  }
  if (!options.hidden) SDL_ShowWindow(w->window_);
  return w;
}

bool SdlWindow::Create(const Options& options, int samples, std::string& error) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);

  // Hidden until Open has settled on its framebuffer.
  const Uint32 flags =
      SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             options.width, options.height, flags);
  if (!window_) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, 120, 200);
  id_ = SDL_GetWindowID(window_);
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    error = std::string("cannot create an OpenGL ES 3.0 context: ") + SDL_GetError();
    return false;
  }
  if (SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)) != 0) {
    error = std::string("cannot make the OpenGL ES 3.0 context current: ") + SDL_GetError();
    return false;
  }
  // Some drivers hand out an older context than asked for; the renderer needs 3.0.
  GLint major = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  if (major < 3) {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    error = std::string("cannot create an OpenGL ES 3.0 context: the driver gave ") +
            (version ? version : "an older version");
    return false;
  }
  GLint got = 0;
  glGetIntegerv(GL_SAMPLES, &got);
  multisamples_ = got;
  // Adaptive vsync first (a late frame tears instead of halving the rate), then plain vsync.
  vsync_ = options.vsync && (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0);
  if (!options.vsync) SDL_GL_SetSwapInterval(0);
  return true;
}

void SdlWindow::Destroy() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  context_ = nullptr;
  window_ = nullptr;
  id_ = 0;
  vsync_ = false;
  multisamples_ = 0;
}

SdlWindow::~SdlWindow() {
  Destroy();
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

float SdlWindow::pixelRatio() const {
  int pw = 0, ph = 0, px = 0, py = 0;
  PointsSize(pw, ph);
  PixelSize(px, py);
  return pw > 0 && px > 0 ? static_cast<float>(px) / static_cast<float>(pw) : 1.f;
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
  return 96.f * pixelRatio();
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
