// GlRenderer: draws the World's render state each frame with OpenGL ES 3.0 / WebGL2 — the one
// renderer of both builds. The backend owns the window and the GL context; the renderer owns
// every GL object it creates in that context.
//
// A frame is two steps: a FrameViewBuilder collects what the frame draws on the CPU (see
// FrameView), then the GL passes draw that view — background, meshes, trails, world quads, HUD.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "engine/math/Math.h"

namespace engine {
class World;
}

namespace engine::gfx {

struct FrameView;

struct FrameStats {
  int drawCalls = 0;
  std::size_t bytesUploaded = 0;  // buffer and texture data sent to the GPU this frame
  int instances = 0;
  // Pipelines (see Pipeline.h) this frame drew with for the first time since Init: 0 when the
  // warm-up covered every one.
  int pipelinesFirstUsed = 0;
  // Mesh draws that sent their material's values (the others found them already in the program).
  int materialUploads = 0;
};

// A rectangle of the framebuffer in pixels, origin at the bottom-left.
struct Viewport {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const Viewport&, const Viewport&) = default;
};

class GlRenderer {
 public:
  GlRenderer();
  // Deletes its GL objects in the current context: destroy the renderer before its context, or
  // call OnContextLost first when the context is already gone.
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Creates the shaders, meshes, font atlas and buffers in the current context (again after a
  // context loss; a second Init replaces the first set), and draws once with every pipeline into
  // a small throwaway framebuffer made like the bound one, so that the driver has compiled all of
  // them before the first frame; the bound framebuffer is left as it was. On failure returns
  // false and sets error to one clear line naming what failed (a shader stage and its compile
  // log, a missing extension, ...).
  //
  // From then on the renderer keeps track of the GL state it sets (program, vertex array,
  // blending, depth, viewport, texture units, uniforms) and sets only what changes, from one frame
  // to the next: nothing else may change that state in its context between frames (a front end
  // binds its framebuffer and reads pixels, nothing more).
  bool Init(std::string& error);
  // Optional, before Init: asks the driver to compile the programs now and returns at once, so
  // that it compiles while the caller builds its scene; Init then waits for them last of all.
  void BeginInit();
  bool initialized() const;
  // Draws the world's render state into the bound framebuffer of width x height pixels.
  // A zero-sized framebuffer draws nothing.
  void Render(World& world, int width, int height);
  // The same into a part of the framebuffer: the clear and the background cover the whole of it,
  // the scene and the HUD are drawn for, and clipped to, the viewport (pixels, bottom-left origin,
  // inside the framebuffer). The desktop window draws its portrait column this way.
  void Render(World& world, int framebufferWidth, int framebufferHeight, const Viewport& viewport);
  // The context is gone (WebGL context loss): forget every GL object without deleting it. Init
  // builds them again once a new context exists.
  void OnContextLost();
  const FrameStats& stats() const;
  // The UI units the HUD is authored in (1080 x 1920 unless set), fitted into the framebuffer.
  void SetUiReferenceSize(const Vec2& size);
  // The view the last drawn frame was made from (for tools that report what a frame held).
  const FrameView& lastFrame() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::gfx
