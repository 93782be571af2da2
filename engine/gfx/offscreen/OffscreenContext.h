// OffscreenContext: an OpenGL ES 3 context without a window (EGL, Mesa's surfaceless platform or
// the default display) drawing into a multisampled framebuffer of a chosen size, and reading the
// picture back — for screenshots, the renderer's smoke test and the render benchmark. Native only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace engine::gfx {

class GlRenderer;

class OffscreenContext {
 public:
  OffscreenContext() = default;
  ~OffscreenContext();
  OffscreenContext(const OffscreenContext&) = delete;
  OffscreenContext& operator=(const OffscreenContext&) = delete;

  // Creates the context and a width x height framebuffer (samples: 4 for smooth edges, 0 for
  // none; fewer are taken when the driver has fewer) and makes it current. On failure returns
  // false with one line saying what was missing.
  bool Create(int width, int height, std::string& error, int samples = 4);
  bool valid() const { return valid_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Binds the framebuffer the renderer should draw into.
  void Bind() const;
  // Waits for the GPU to finish the frame (for timing).
  void Finish() const;
  // Resolves the frame and reads it as RGBA bytes, top row first (as image files want).
  void ReadPixels(std::vector<std::uint8_t>& rgba) const;
  // Resolves, reads and writes the frame as a PNG.
  bool WritePng(const std::string& path, std::string& error) const;

 private:
  void Destroy();
  // Each returns null on success, otherwise what failed.
  const char* MakeContext();
  const char* MakeFramebuffers(int samples);

  bool valid_ = false;
  int width_ = 0, height_ = 0;
  void* display_ = nullptr;
  void* context_ = nullptr;
  void* surface_ = nullptr;
  unsigned drawFbo_ = 0, colorRb_ = 0, depthRb_ = 0;
  unsigned resolveFbo_ = 0, resolveRb_ = 0;
};

// Draws one frame of the world with the renderer into the context and writes it to path.
bool RenderOffscreenPng(World& world, GlRenderer& renderer, OffscreenContext& context,
                        const std::string& path, std::string& error);

// Writes RGBA bytes (top row first) as a PNG.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string& error);

}  // namespace engine::gfx
