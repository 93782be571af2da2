// GlState: the GL state the renderer's draws depend on — the program, the vertex array, blending,
// the depth test and mask, face culling, the viewport and the clear colour — set only when it
// changes. The
// renderer is the only one setting these in its context, so what it last set holds from one frame
// to the next; after a context loss (or anyone else's drawing) Forget makes the next setting of
// each go out again.
#pragma once

#include <GLES3/gl3.h>

#include "engine/gfx/GlRenderer.h"
#include "engine/gfx/Pipeline.h"
#include "engine/gfx/SentState.h"
#include "engine/math/Math.h"

namespace engine::gfx {

class GlState {
 public:
  void Forget();
  void UseProgram(GLuint program);
  void BindVertexArray(GLuint vertexArray);
  void SetBlend(BlendMode mode);
  void SetDepthTest(bool on);
  void SetDepthMask(bool on);
  void SetCullBackFaces(bool on);
  void SetViewport(const Viewport& v);
  void SetClearColor(const Vec3& c);

 private:
  SentValue<GLuint> program_, vertexArray_;
  SentValue<bool> blendOn_, depthTest_, depthMask_, cullBackFaces_;
  SentValue<BlendMode> blendFunction_;
  SentValue<Viewport> viewport_;
  SentValue<Vec3> clearColor_;
};

}  // namespace engine::gfx
