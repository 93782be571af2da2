/*
 * Sets up an EGL context on a tiny pbuffer, lets a renderer draw into renderbuffers owned here,
 * and turns the result into RGBA bytes or a PNG. Create first drops whatever existed, then runs
 * MakeContext before MakeFramebuffers, whose GL calls need a current context. Handles go into
 * members as soon as they exist, so Destroy can release a half-built state after a failure.
 * Drawing goes to drawFbo_; reading passes through resolveFbo_, since multisampled contents cannot
 * be read directly.
 */
#include "engine/gfx/offscreen/OffscreenContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <algorithm>

#include "engine/gfx/GlRenderer.h"

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wcast-align"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO_LATER
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine::gfx {
namespace {

// The display comes back already initialised, or as EGL_NO_DISPLAY. A failure anywhere on the
// surfaceless path falls through to the default display instead of ending the search.
EGLDisplay OpenDisplay() {
  // Mesa's surfaceless platform needs no X server; the default display is the fallback (Xvfb).
  const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  // The query returns null where EGL has no client extensions, so the pointer is tested before a
  // std::string is built from it.
  if (extensions &&
      std::string(extensions).find("EGL_MESA_platform_surfaceless") != std::string::npos) {
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay) {
      EGLDisplay d =
          getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
      if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) return d;
    }
  }
  EGLDisplay d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) return d;
  return EGL_NO_DISPLAY;
}

// Null when nothing matches. The colour sizes are minimums, and no depth is asked for because
// depth lives in a renderbuffer of its own.
EGLConfig ChooseConfig(EGLDisplay display) {
  const EGLint attribs[] = {EGL_SURFACE_TYPE,
                            EGL_PBUFFER_BIT,
                            EGL_RENDERABLE_TYPE,
                            EGL_OPENGL_ES3_BIT,
                            EGL_RED_SIZE,
                            8,
                            EGL_GREEN_SIZE,
                            8,
                            EGL_BLUE_SIZE,
                            8,
                            EGL_ALPHA_SIZE,
                            8,
                            EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  // eglChooseConfig can succeed with zero matches, so the count is checked as well as the result.
  if (!eglChooseConfig(display, attribs, &config, 1, &count) || count < 1) return nullptr;
  return config;
}

// A framebuffer with colour as its colour attachment, left bound.
GLuint ColorFramebuffer(GLuint color) {
  GLuint fbo = 0;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
  // Still bound on return: MakeFramebuffers relies on that to attach depth and check completeness
  // without binding again.
  return fbo;
}

}  // namespace

OffscreenContext::~OffscreenContext() {
  Destroy();
}

// Copes with any partly built state and with repeated calls: handles are tested or zero, and reset
// at the end. GL objects go first, then surface and context, then the display they belong to.
void OffscreenContext::Destroy() {
  if (context_) {
    auto display = static_cast<EGLDisplay>(display_);
    // Deleting GL objects needs their context current. If that fails the deletes are skipped, and
    // the objects go with the context, which shares them with no other.
    if (eglMakeCurrent(display, static_cast<EGLSurface>(surface_),
                       static_cast<EGLSurface>(surface_), static_cast<EGLContext>(context_))) {
      // Names still 0 are ignored by the glDelete calls, so objects that were never generated need
      // no test.
      const GLuint rbs[3] = {colorRb_, depthRb_, resolveRb_};
      glDeleteRenderbuffers(3, rbs);
      const GLuint fbos[2] = {drawFbo_, resolveFbo_};
      glDeleteFramebuffers(2, fbos);
    }
    // Released first, because EGL puts off destroying a context or surface while it is current.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (surface_) eglDestroySurface(display, static_cast<EGLSurface>(surface_));
    eglDestroyContext(display, static_cast<EGLContext>(context_));
  }
  // Outside the context test: MakeContext may have failed after opening the display but before
  // creating a context.
  if (display_) eglTerminate(static_cast<EGLDisplay>(display_));
  display_ = context_ = surface_ = nullptr;
  drawFbo_ = colorRb_ = depthRb_ = resolveFbo_ = resolveRb_ = 0;
  valid_ = false;
}

bool OffscreenContext::Create(int width, int height, std::string& error, int samples) {
  Destroy();
  const char* failure = nullptr;
  // Checked after Destroy, so a bad size still drops the previous context.
  if (width <= 0 || height <= 0) {
    failure = "offscreen framebuffer size must be positive";
  } else if (!(failure = MakeContext())) {
    // MakeFramebuffers takes its storage size from these members, so they are set before it runs.
    width_ = width;
    height_ = height;
    failure = MakeFramebuffers(samples);
  }
  if (failure) {
    error = failure;
    Destroy();
    return false;
  }
  valid_ = true;
  return true;
}

const char* OffscreenContext::MakeContext() {
  EGLDisplay display = OpenDisplay();
  if (display == EGL_NO_DISPLAY)
    return "no EGL display (run under xvfb-run, or install Mesa's EGL)";
  // Stored before the next step can fail, so that Destroy terminates the display on every later
  // error.
  display_ = display;
  if (!eglBindAPI(EGL_OPENGL_ES_API)) return "EGL cannot bind the OpenGL ES API";
  EGLConfig config = ChooseConfig(display);
  if (!config) return "EGL has no OpenGL ES 3 configuration with pbuffers";
  // One pixel is enough: the surface only serves to make the context current, and the picture goes
  // into renderbuffers.
  const EGLint pbufferAttribs[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
  EGLSurface surface = eglCreatePbufferSurface(display, config, pbufferAttribs);
  // A missing pbuffer is not reported here; eglMakeCurrent below then gets EGL_NO_SURFACE and its
  // result decides.
  surface_ = surface == EGL_NO_SURFACE ? nullptr : surface;
  const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0,
                                   EGL_NONE};
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
  if (context == EGL_NO_CONTEXT) return "EGL cannot create an OpenGL ES 3.0 context";
  context_ = context;
  if (!eglMakeCurrent(display, surface, surface, context))
    return "EGL cannot make the offscreen context current";
  return nullptr;
}

const char* OffscreenContext::MakeFramebuffers(int samples) {
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  // With a driver limit of 8, a request for 4 stays 4, 16 becomes 8 and -1 becomes 0. The inner
  // max keeps the upper bound from falling below the lower one, which std::clamp does not allow.
  const GLsizei s = std::clamp(samples, 0, std::max(maxSamples, 0));
  // The multisampled framebuffer drawn into...
  GLuint rbs[2] = {0, 0};
  glGenRenderbuffers(2, rbs);
  colorRb_ = rbs[0];
  depthRb_ = rbs[1];
  glBindRenderbuffer(GL_RENDERBUFFER, colorRb_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_RGBA8, width_, height_);
  glBindRenderbuffer(GL_RENDERBUFFER, depthRb_);
  // Same sample count and size as the colour buffer; attachments with differing sample counts
  // would make the framebuffer incomplete.
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_DEPTH_COMPONENT24, width_, height_);
  drawFbo_ = ColorFramebuffer(colorRb_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    return "the offscreen framebuffer is incomplete";
  // ...and the plain one it is resolved into to be read back.
  GLuint rb = 0;
  glGenRenderbuffers(1, &rb);
  resolveRb_ = rb;
  glBindRenderbuffer(GL_RENDERBUFFER, resolveRb_);
  // The format matches colorRb_, as ES 3.0 requires when a blit resolves multisampled colour.
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
  resolveFbo_ = ColorFramebuffer(resolveRb_);
  // ColorFramebuffer left the resolve framebuffer bound; drawing must start in the multisampled
  // one.
  glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
  return nullptr;
}

// Binds the framebuffer only, so the EGL context must still be current on the calling thread.
void OffscreenContext::Bind() const {
  glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
}

void OffscreenContext::Finish() const {
  glFinish();
}

void OffscreenContext::ReadPixels(std::vector<std::uint8_t>& rgba) const {
  // Sized and zeroed before the validity test, so a context that is not valid yields zero bytes,
  // not the vector's old contents.
  rgba.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4u, 0);
  if (!valid_) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
  // This blit averages the samples into single pixels. Source and destination rectangles are
  // identical because a multisample resolve cannot scale or shift.
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  std::vector<std::uint8_t> rows(rgba.size());
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  // GL's first row is the bottom one.
  const std::size_t stride = static_cast<std::size_t>(width_) * 4u;
  // Rows are copied in reverse order: with height 3, output row 0 comes from GL row 2, row 1 from
  // row 1 and row 2 from row 0.
  for (int y = 0; y < height_; ++y)
    std::copy_n(rows.begin() +
                    static_cast<std::ptrdiff_t>(static_cast<std::size_t>(height_ - 1 - y) * stride),
                stride,
                rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * stride));
  // Restores both the read and the draw binding, so the next frame lands in the multisampled
  // framebuffer.
  glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
}

bool OffscreenContext::WritePng(const std::string& path, std::string& error) const {
  std::vector<std::uint8_t> rgba;
  ReadPixels(rgba);
  // The gfx:: qualifier is needed: a plain WritePng would find this member and hide the free
  // function.
  return gfx::WritePng(path, width_, height_, rgba, error);
}

bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string& error) {
  // Opaque picture: the framebuffer's alpha is whatever blending left there.
  std::vector<std::uint8_t> opaque(rgba);
  // Alpha is every fourth byte starting at index 3. The work is done on a copy, so the caller's
  // pixels keep their alpha.
  for (std::size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
  if (!stbi_write_png(path.c_str(), width, height, 4, opaque.data(), width * 4)) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

bool RenderOffscreenPng(World& world, GlRenderer& renderer, OffscreenContext& context,
                        const std::string& path, std::string& error) {
  if (!context.valid()) {
    error = "the offscreen context is not created";
    return false;
  }
  // Init runs only for a renderer not yet initialised, so one renderer can serve several frames.
  if (!renderer.initialized() && !renderer.Init(error)) return false;
  // Bound after Init, so the frame goes to this framebuffer whatever Init left bound.
  context.Bind();
  renderer.Render(world, context.width(), context.height());
  return context.WritePng(path, error);
}

}  // namespace engine::gfx
