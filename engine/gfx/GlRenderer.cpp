#include "engine/gfx/GlRenderer.h"

#include <GLES3/gl3.h>

#include <cstddef>

#include "engine/gfx/FrameView.h"
#include "engine/gfx/FrameViewBuilder.h"
#include "engine/gfx/GlResources.h"

namespace engine::gfx {

struct GlRenderer::Impl {
  GlResources gl;
  FrameStats stats;
  FrameViewBuilder frames;
  // This frame's target: the whole framebuffer, and the part the scene and the HUD go in.
  Viewport framebuffer, viewport;

  void Draw(const FrameView& view);
  void Upload(const FrameView& view);
  void DrawPass(RenderPass pass, const FrameView& view);
  void DrawBackground(const BackgroundView& background);
  void DrawMeshes(const FrameView& view);
  void SetMeshFrameUniforms(const FrameView& view);
  void DrawMesh(const MeshDraw& draw, const GpuMesh& gpu);
  void DrawTrails(const FrameView& view);
  void SetFogUniforms(const Program& p, const FogView& fog) const;
  // The quad program over a premultiplied blend, for world quads (with the camera) or the HUD.
  void UseQuadProgram(const Mat4& viewProjection);
  void UseWorldQuads(const FrameView& view);
  // Draws count quads of the frame's quad buffer from firstInstance on.
  void DrawQuads(const QuadRange& range);
};

void GlRenderer::Impl::Draw(const FrameView& view) {
  Upload(view);
  for (RenderPass pass : view.passes) DrawPass(pass, view);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
}

void GlRenderer::Impl::Upload(const FrameView& view) {
  // Mesh instances, trail triangles and every quad of the frame: one upload each.
  if (view.hasCamera)
    stats.bytesUploaded += gl.instanceBuffer.Upload(GL_ARRAY_BUFFER, view.instances.data(),
                                                    view.instances.size() * sizeof(Mat4));
  if (!view.trailVertices.empty())
    stats.bytesUploaded += gl.trailBuffer.Upload(GL_ARRAY_BUFFER, view.trailVertices.data(),
                                                 view.trailVertices.size() * sizeof(TrailVertex));
  if (!view.quads.empty())
    stats.bytesUploaded += gl.quadBuffer.Upload(GL_ARRAY_BUFFER, view.quads.data(),
                                                view.quads.size() * sizeof(QuadInstance));
}

void GlRenderer::Impl::DrawPass(RenderPass pass, const FrameView& view) {
  switch (pass) {
    case RenderPass::Background:
      // The clear and the gradient fill the whole framebuffer, so whatever lies beside the
      // viewport shows the scene's own backdrop; every later pass is drawn for the viewport.
      glViewport(0, 0, framebuffer.width, framebuffer.height);
      DrawBackground(view.background);
      glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
      return;
    case RenderPass::Meshes:
      return DrawMeshes(view);
    case RenderPass::Trails:
      return DrawTrails(view);
    case RenderPass::WorldEffects:
      // Effects sit in the scene (the ball hides the particles behind it)...
      UseWorldQuads(view);
      glEnable(GL_DEPTH_TEST);
      return DrawQuads(view.worldEffects);
    case RenderPass::WorldLabels:
      // ...while captions and floating scores read over whatever they stand in.
      UseWorldQuads(view);
      glDisable(GL_DEPTH_TEST);
      return DrawQuads(view.worldLabels);
    case RenderPass::Screen:
      UseQuadProgram(view.screenProjection);
      glUniform1f(gl.quad.fogOn, 0.f);
      glDisable(GL_DEPTH_TEST);
      return DrawQuads(view.screenQuads);
  }
}

void GlRenderer::Impl::DrawBackground(const BackgroundView& background) {
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glClearColor(background.clear.r, background.clear.g, background.clear.b, 1.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!background.gradient) return;
  glDepthMask(GL_FALSE);
  glDisable(GL_DEPTH_TEST);
  glUseProgram(gl.background.id);
  glUniform3f(gl.background.top, background.top.r, background.top.g, background.top.b);
  glUniform3f(gl.background.bottom, background.bottom.r, background.bottom.g, background.bottom.b);
  glBindVertexArray(gl.emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats.drawCalls;
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
}

void GlRenderer::Impl::DrawMeshes(const FrameView& view) {
  SetMeshFrameUniforms(view);
  bool blending = false;
  for (const MeshDraw& draw : view.meshDraws) {
    const GpuMesh* gpu = gl.MeshFor(*draw.mesh, stats.bytesUploaded);
    if (!gpu || draw.renderers.empty()) continue;
    if (draw.transparent && !blending) {
      // Transparent after opaque: blended over them, not hiding each other.
      // (Alpha kept at 1 so that a browser canvas never turns see-through.)
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
      blending = true;
    }
    DrawMesh(draw, *gpu);
  }
}

void GlRenderer::Impl::SetMeshFrameUniforms(const FrameView& view) {
  const Program& p = gl.mesh;
  const CameraView& cam = view.camera;
  const LightView& light = view.light;
  glUseProgram(p.id);
  glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, &cam.viewProjection[0][0]);
  glUniform3f(p.eye, cam.eye.x, cam.eye.y, cam.eye.z);
  SetFogUniforms(p, view.fog);
  glUniform3f(p.toLight, light.toLight.x, light.toLight.y, light.toLight.z);
  glUniform3f(p.lightColor, light.color.x, light.color.y, light.color.z);
  glUniform3f(p.ambient, light.ambient.x, light.ambient.y, light.ambient.z);
}

void GlRenderer::Impl::DrawMesh(const MeshDraw& draw, const GpuMesh& gpu) {
  const Program& p = gl.mesh;
  glUniform4f(p.color, draw.color.x, draw.color.y, draw.color.z, draw.color.w);
  glUniform3f(p.emission, draw.emission.x, draw.emission.y, draw.emission.z);
  glUniform1f(p.unlit, draw.unlit);
  glUniform1f(p.rim, draw.rim);
  glBindVertexArray(gpu.vao);
  glBindBuffer(GL_ARRAY_BUFFER, gl.instanceBuffer.id);
  // The instance's model matrix, a column per attribute (2..5).
  const std::size_t base = draw.firstInstance * sizeof(Mat4);
  for (GLuint col = 0; col < 4; ++col)
    glVertexAttribPointer(2 + col, 4, GL_FLOAT, GL_FALSE, sizeof(Mat4),
                          BufferOffset(base + col * sizeof(Vec4)));
  const auto count = static_cast<GLsizei>(draw.renderers.size());
  glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_SHORT, nullptr, count);
  ++stats.drawCalls;
  stats.instances += count;
}

void GlRenderer::Impl::DrawTrails(const FrameView& view) {
  // Effects: premultiplied alpha, so one blend state serves blended and added (alpha 0) colour.
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  const Program& p = gl.trail;
  glUseProgram(p.id);
  glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, &view.camera.viewProjection[0][0]);
  glUniform3f(p.eye, view.camera.eye.x, view.camera.eye.y, view.camera.eye.z);
  SetFogUniforms(p, view.fog);
  glBindVertexArray(gl.trailVao);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(view.trailVertices.size()));
  ++stats.drawCalls;
}

void GlRenderer::Impl::SetFogUniforms(const Program& p, const FogView& fog) const {
  glUniform4f(p.fog, fog.params.x, fog.params.y, fog.params.z, fog.params.w);
  glUniform3f(p.fogColor, fog.color.x, fog.color.y, fog.color.z);
}

void GlRenderer::Impl::UseQuadProgram(const Mat4& viewProjection) {
  glUseProgram(gl.quad.id);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, gl.atlasTexture);
  glUniform1i(gl.quad.atlas, 0);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glUniformMatrix4fv(gl.quad.viewProjection, 1, GL_FALSE, &viewProjection[0][0]);
}

void GlRenderer::Impl::UseWorldQuads(const FrameView& view) {
  UseQuadProgram(view.camera.viewProjection);
  glUniform3f(gl.quad.eye, view.camera.eye.x, view.camera.eye.y, view.camera.eye.z);
  SetFogUniforms(gl.quad, view.fog);
  glUniform1f(gl.quad.fogOn, view.fog.on ? 1.f : 0.f);
}

void GlRenderer::Impl::DrawQuads(const QuadRange& range) {
  if (range.count == 0) return;
  glBindVertexArray(gl.quadVao);
  glBindBuffer(GL_ARRAY_BUFFER, gl.quadBuffer.id);
  const std::size_t base = range.first * sizeof(QuadInstance);
  const GLsizei stride = sizeof(QuadInstance);
  const auto attribute = [&](GLuint index, GLint size, std::size_t offset) {
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, BufferOffset(base + offset));
  };
  attribute(1, 3, offsetof(QuadInstance, center));
  attribute(2, 3, offsetof(QuadInstance, axisX));
  attribute(3, 3, offsetof(QuadInstance, axisY));
  attribute(4, 4, offsetof(QuadInstance, color));
  attribute(5, 4, offsetof(QuadInstance, params));
  attribute(6, 4, offsetof(QuadInstance, texRect));
  attribute(7, 4, offsetof(QuadInstance, outline));
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(range.count));
  ++stats.drawCalls;
  stats.instances += static_cast<int>(range.count);
}

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}

// The renderer must go before its context (or be told OnContextLost first): it deletes its GL
// objects in whatever context is current.
GlRenderer::~GlRenderer() {
  impl_->gl.Release();
}

bool GlRenderer::Init(std::string& error) {
  impl_->gl.Release();  // a second Init rebuilds rather than leaking the first set
  impl_->gl.Forget();
  if (!impl_->gl.Init(error)) {
    impl_->gl.Forget();
    return false;
  }
  return true;
}

bool GlRenderer::initialized() const {
  return impl_->gl.initialized;
}

void GlRenderer::OnContextLost() {
  impl_->gl.Forget();
}

const FrameStats& GlRenderer::stats() const {
  return impl_->stats;
}

void GlRenderer::SetUiReferenceSize(const Vec2& size) {
  impl_->frames.SetUiReferenceSize(size);
}

const FrameView& GlRenderer::lastFrame() const {
  return impl_->frames.view();
}

void GlRenderer::Render(World& world, int width, int height) {
  Render(world, width, height, Viewport{0, 0, width, height});
}

void GlRenderer::Render(World& world, int framebufferWidth, int framebufferHeight,
                        const Viewport& viewport) {
  Impl& d = *impl_;
  d.stats = FrameStats{};
  if (!d.gl.initialized || framebufferWidth <= 0 || framebufferHeight <= 0 || viewport.width <= 0 ||
      viewport.height <= 0)
    return;
  d.framebuffer = {0, 0, framebufferWidth, framebufferHeight};
  d.viewport = viewport;
  d.Draw(d.frames.Build(world, viewport.width, viewport.height));
}

}  // namespace engine::gfx
