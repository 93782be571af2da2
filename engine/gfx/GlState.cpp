/*
 * Passes state settings on to GL only when they differ from what was last sent. Each setter asks
 * its own remembered value whether the new one is a change, and that record stays true only while
 * the same state is not set by direct GL calls elsewhere.
 */
#include "engine/gfx/GlState.h"

namespace engine::gfx {

// Makes no GL call: the context keeps its state, and only the records are dropped.
void GlState::Forget() {
  program_.Forget();
  vertexArray_.Forget();
  blendOn_.Forget();
  blendFunction_.Forget();
  depthTest_.Forget();
  depthMask_.Forget();
  cullBackFaces_.Forget();
  viewport_.Forget();
  clearColor_.Forget();
}

void GlState::UseProgram(GLuint program) {
  if (program_.Changed(program)) glUseProgram(program);
}

void GlState::BindVertexArray(GLuint vertexArray) {
  if (vertexArray_.Changed(vertexArray)) glBindVertexArray(vertexArray);
}

// Off never reaches blendFunction_, so going Alpha, Off, Alpha toggles GL_BLEND twice but sends
// the function once.
void GlState::SetBlend(BlendMode mode) {
  const bool on = mode != BlendMode::Off;
  if (blendOn_.Changed(on)) {
    if (on)
      glEnable(GL_BLEND);
    else
      glDisable(GL_BLEND);
  }
  // The function stays as it was while blending is off.
  if (!on || !blendFunction_.Changed(mode)) return;
  // Any other mode adds the source colour unscaled: alpha 0 purely adds, alpha 1 replaces.
  if (mode == BlendMode::Alpha)
    // (Alpha kept towards 1, so that a browser canvas never turns see-through.)
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  else
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void GlState::SetDepthTest(bool on) {
  if (!depthTest_.Changed(on)) return;
  if (on)
    glEnable(GL_DEPTH_TEST);
  else
    glDisable(GL_DEPTH_TEST);
}

// The mask also governs glClear, so it must be on for a depth clear to work.
void GlState::SetDepthMask(bool on) {
  if (depthMask_.Changed(on)) glDepthMask(on ? GL_TRUE : GL_FALSE);
}

void GlState::SetCullBackFaces(bool on) {
  if (!cullBackFaces_.Changed(on)) return;
  if (on)
    glEnable(GL_CULL_FACE);
  else
    glDisable(GL_CULL_FACE);
}

void GlState::SetViewport(const Viewport& v) {
  if (viewport_.Changed(v)) glViewport(v.x, v.y, v.width, v.height);
}

void GlState::SetClearColor(const Vec3& c) {
  if (clearColor_.Changed(c)) glClearColor(c.x, c.y, c.z, 1.f);
}

}  // namespace engine::gfx
