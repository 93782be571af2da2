#include "engine/gfx/GlRenderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/gfx/FrameView.h"
#include "engine/gfx/FrameViewBuilder.h"
#include "engine/gfx/GlResources.h"
#include "engine/gfx/Pipeline.h"
#include "engine/gfx/SentState.h"

namespace engine::gfx {
namespace {

// What one program was last sent of the values a frame sets (uniforms keep their values in the
// program from one frame to the next).
struct SentUniforms {
  SentValue<Mat4> viewProjection;
  SentValue<Vec3> eye, fogColor, toLight, lightColor, ambient, top, bottom;
  SentValue<Vec4> fog;
  SentValue<float> fogOn;
  SentMaterial material;
};

void Send(GLint at, SentValue<float>& sent, float v) {
  if (at >= 0 && sent.Changed(v)) glUniform1f(at, v);
}
void Send(GLint at, SentValue<Vec3>& sent, const Vec3& v) {
  if (at >= 0 && sent.Changed(v)) glUniform3f(at, v.x, v.y, v.z);
}
void Send(GLint at, SentValue<Vec4>& sent, const Vec4& v) {
  if (at >= 0 && sent.Changed(v)) glUniform4f(at, v.x, v.y, v.z, v.w);
}
void Send(GLint at, SentValue<Mat4>& sent, const Mat4& m) {
  if (at >= 0 && sent.Changed(m)) glUniformMatrix4fv(at, 1, GL_FALSE, &m[0][0]);
}

Vec3 ToVec3(const Color& c) {
  return {c.r, c.g, c.b};
}

// The corners of a quad in the order of its vertices (two triangles: 0 1 2 and 2 1 3).
constexpr Vec2 kQuadCorners[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}};
// Room for a busy level's quads in one run up front (see FrameViewBuilder).
constexpr std::size_t kQuadRoom = 4096;

// The side of the corner of the target the warm-up draws in, in pixels.
constexpr int kWarmUpSize = 16;

}  // namespace

struct GlRenderer::Impl {
  GlResources gl;
  FrameStats stats;
  FrameViewBuilder frames;
  std::array<SentUniforms, kProgramCount> sent;
  PipelineSet drawnWith;  // since Init
  bool warmingUp = false;
  // A quad run's corners, each with its quad's values, as the quad program reads them.
  std::vector<QuadVertex> quadVertices;
  // The frame's gradient, still to draw once the opaque meshes are in.
  const BackgroundView* gradientToDraw = nullptr;
  // This frame's target: the whole framebuffer, and the part the scene and the HUD go in.
  Viewport framebuffer, viewport;

  // Forgets what the programs hold and which pipelines were drawn with (a new context).
  void ForgetSent();
  bool WarmUp(std::string& error);
  void Draw(const FrameView& view);
  void Upload(const FrameView& view);
  void DrawPass(RenderPass pass, const FrameView& view);
  void DrawBackground(const FrameView& view);
  void DrawGradient();
  void DrawMeshes(const FrameView& view);
  void DrawMesh(const MeshDraw& draw, const GpuMesh& gpu, const Program& p);
  void DrawTrails(const FrameView& view);
  void DrawQuads(RenderPass pass, const FrameView& view);
  // Binds the pipeline's program and sets its state.
  const Program& Use(Pipeline pipeline);
  SentUniforms& SentOf(ProgramKind kind) { return sent[static_cast<std::size_t>(kind)]; }
  // The view's camera and fog to a world program (mesh, trail or quad).
  void SendWorld(ProgramKind kind, const FrameView& view);
};

void GlRenderer::Impl::ForgetSent() {
  sent = {};
  drawnWith = PipelineSet{};
}

bool GlRenderer::Impl::WarmUp(std::string& error) {
  // Into the bound framebuffer, the one the frames go into: drivers compile a program for the
  // state it is drawn with and for the target's formats and samples too, which a framebuffer of
  // the renderer's own would not match (a window's colour format is not one GL can ask for). In a
  // corner of it, cleared after, which is what the target shows until the first frame covers it.
  if (glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    return true;  // nothing to draw into yet: the first frames compile
  framebuffer = viewport = {0, 0, kWarmUpSize, kWarmUpSize};
  warmingUp = true;
  Draw(WarmUpView());
  warmingUp = false;
  gl.state.SetDepthMask(true);
  gl.state.SetClearColor(Vec3(0.f));
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Whatever the driver defers is done now, not in the first frame.
  glFinish();
  stats = FrameStats{};
  const GLenum status = glGetError();
  if (status != GL_NO_ERROR) {
    error = "GL error " + std::to_string(status) + " while warming up the renderer's pipelines";
    return false;
  }
  return true;
}

void GlRenderer::Impl::Draw(const FrameView& view) {
  Upload(view);
  for (RenderPass pass : view.passes) DrawPass(pass, view);
}

void GlRenderer::Impl::Upload(const FrameView& view) {
  // Mesh instances, trail triangles and each quad run's quads: one upload each.
  if (view.hasCamera) stats.bytesUploaded += gl.instances.Upload(view.instances);
  if (!view.trailVertices.empty())
    stats.bytesUploaded += gl.trail.buffer.Upload(GL_ARRAY_BUFFER, view.trailVertices.data(),
                                                  view.trailVertices.size() * sizeof(TrailVertex));
  std::size_t stream = 0;
  for (const RenderPass pass :
       {RenderPass::WorldEffects, RenderPass::WorldLabels, RenderPass::Screen})
    for (const QuadRun& run : RunsOf(view, pass)) {
      const QuadRange& r = run.quads;
      if (r.count) {
        gl.ReserveQuadIndices(r.count);
        quadVertices.clear();
        for (const QuadInstance& q : view.QuadsOf(r))
          for (const Vec2& corner : kQuadCorners) quadVertices.push_back({corner, q});
        stats.bytesUploaded += gl.quads[stream].buffer.Upload(
            GL_ARRAY_BUFFER, quadVertices.data(), quadVertices.size() * sizeof(QuadVertex));
      }
      ++stream;
    }
}

void GlRenderer::Impl::DrawPass(RenderPass pass, const FrameView& view) {
  switch (pass) {
    case RenderPass::Background:
      return DrawBackground(view);
    case RenderPass::Meshes:
      return DrawMeshes(view);
    case RenderPass::Trails:
      return DrawTrails(view);
    case RenderPass::WorldEffects:
    case RenderPass::WorldLabels:
    case RenderPass::Screen:
      return DrawQuads(pass, view);
  }
}

const Program& GlRenderer::Impl::Use(Pipeline pipeline) {
  const PipelineState s = StateOf(pipeline);
  const Program& p = gl.program(s.program);
  gl.state.UseProgram(p.id);
  gl.state.SetBlend(s.blend);
  gl.state.SetDepthTest(s.depthTest);
  gl.state.SetDepthMask(s.depthMask);
  gl.state.SetCullBackFaces(s.cullBackFaces);
  if (!drawnWith.Has(pipeline)) {
    drawnWith.Add(pipeline);
    if (!warmingUp) ++stats.pipelinesFirstUsed;
  }
  return p;
}

void GlRenderer::Impl::DrawBackground(const FrameView& view) {
  // The clear fills the whole framebuffer, and so does the gradient where nothing covers it, so
  // that whatever lies beside the viewport shows the scene's own backdrop; every later pass is
  // drawn for the viewport. The colour is cleared even under the gradient: a frame that starts
  // from a clear costs less (a software renderer measures it, a tiling GPU need not read the old
  // frame in).
  gl.state.SetViewport(framebuffer);
  gl.state.SetDepthMask(true);
  gl.state.SetClearColor(ToVec3(view.background.clear));
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  gl.state.SetViewport(viewport);
  // The gradient goes in after the opaque meshes, only where they left the clear's depth, so that
  // the pixels they cover are not filled twice.
  gradientToDraw = view.background.gradient ? &view.background : nullptr;
  if (std::find(view.passes.begin(), view.passes.end(), RenderPass::Meshes) == view.passes.end())
    DrawGradient();
}

void GlRenderer::Impl::DrawGradient() {
  if (!gradientToDraw) return;
  const BackgroundView& background = *gradientToDraw;
  gradientToDraw = nullptr;
  gl.state.SetViewport(framebuffer);
  const Program& p = Use(Pipeline::Background);
  SentUniforms& s = SentOf(ProgramKind::Background);
  Send(p.top, s.top, ToVec3(background.top));
  Send(p.bottom, s.bottom, ToVec3(background.bottom));
  gl.state.BindVertexArray(gl.emptyVao);
  // On the far plane, level with the cleared depth: the depth test (less or equal) passes there
  // and nowhere else.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats.drawCalls;
  gl.state.SetViewport(viewport);
}

void GlRenderer::Impl::SendWorld(ProgramKind kind, const FrameView& view) {
  const Program& p = gl.program(kind);
  SentUniforms& s = SentOf(kind);
  Send(p.viewProjection, s.viewProjection, view.camera.viewProjection);
  Send(p.eye, s.eye, view.camera.eye);
  Send(p.fog, s.fog, view.fog.params);
  Send(p.fogColor, s.fogColor, view.fog.color);
}

void GlRenderer::Impl::DrawMeshes(const FrameView& view) {
  bool frameSent = false;
  for (const MeshDraw& draw : view.meshDraws) {
    if (!draw.instanceCount) continue;
    const GpuMesh* gpu = gl.MeshFor(*draw.mesh, stats.bytesUploaded);
    if (!gpu) continue;
    // Transparent after opaque (the plan's order): blended over them, not hiding each other,
    // and over the gradient, which goes in between.
    if (draw.transparent) DrawGradient();
    const Program& p = Use(PipelineOf(RenderPass::Meshes, draw.transparent, false, draw.closed));
    if (!frameSent) {
      SendWorld(ProgramKind::Mesh, view);
      SentUniforms& s = SentOf(ProgramKind::Mesh);
      Send(p.toLight, s.toLight, view.light.toLight);
      Send(p.lightColor, s.lightColor, view.light.color);
      Send(p.ambient, s.ambient, view.light.ambient);
      frameSent = true;
    }
    DrawMesh(draw, *gpu, p);
  }
  DrawGradient();
}

void GlRenderer::Impl::DrawMesh(const MeshDraw& draw, const GpuMesh& gpu, const Program& p) {
  gl.state.BindVertexArray(gpu.vao);
  // The material's values go out only when the program holds another material's; where the
  // draw's instances start goes out with each draw.
  const auto first = static_cast<float>(draw.firstInstance);
  if (SentOf(ProgramKind::Mesh).material.Changed(draw.materialId, draw.materialVersion)) {
    const Vec4 values[3] = {draw.color, Vec4(draw.emission, draw.unlit),
                            Vec4(draw.rim, first, 0.f, 0.f)};
    glUniform4fv(p.draw, 3, &values[0].x);
    ++stats.materialUploads;
  } else {
    glUniform4f(p.drawPlacement, draw.rim, first, 0.f, 0.f);
  }
  const auto count = static_cast<GLsizei>(draw.instanceCount);
  glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_SHORT, nullptr, count);
  ++stats.drawCalls;
  stats.instances += count;
}

void GlRenderer::Impl::DrawTrails(const FrameView& view) {
  if (view.trailVertices.empty()) return;
  // Effects: premultiplied alpha, so one blend state serves blended and added (alpha 0) colour.
  Use(Pipeline::Trail);
  SendWorld(ProgramKind::Trail, view);
  gl.state.BindVertexArray(gl.trail.vao);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(view.trailVertices.size()));
  ++stats.drawCalls;
}

void GlRenderer::Impl::DrawQuads(RenderPass pass, const FrameView& view) {
  // Effects sit in the scene (the ball hides the particles behind it), while captions and
  // floating scores read over whatever they stand in, and the HUD over everything. Each run has
  // its stream: the effects' first, then the labels', then the HUD's.
  std::size_t stream = 0;
  if (pass != RenderPass::WorldEffects) stream += view.worldEffectRuns.size();
  if (pass == RenderPass::Screen) stream += view.worldLabelRuns.size();
  for (const QuadRun& run : RunsOf(view, pass)) {
    const GLuint vao = gl.quads[stream++].vao;
    if (!run.quads.count) continue;
    const Program& p = Use(PipelineOf(pass, false, run.plain));
    const ProgramKind kind = run.plain ? ProgramKind::PlainQuad : ProgramKind::Quad;
    SentUniforms& s = SentOf(kind);
    if (pass == RenderPass::Screen) {
      Send(p.viewProjection, s.viewProjection, view.screenProjection);
      Send(p.fogOn, s.fogOn, 0.f);
    } else {
      SendWorld(kind, view);
      Send(p.fogOn, s.fogOn, view.fog.on ? 1.f : 0.f);
    }
    gl.state.BindVertexArray(vao);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(6 * run.quads.count), GL_UNSIGNED_INT,
                   nullptr);
    ++stats.drawCalls;
    stats.instances += static_cast<int>(run.quads.count);
  }
}

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {
  impl_->quadVertices.reserve(4 * kQuadRoom);
}

// The renderer must go before its context (or be told OnContextLost first): it deletes its GL
// objects in whatever context is current.
GlRenderer::~GlRenderer() {
  impl_->gl.Release();
}

bool GlRenderer::Init(std::string& error) {
  Impl& d = *impl_;
  d.gl.Release();  // a second Init rebuilds rather than leaking the first set
  d.gl.Forget();
  d.ForgetSent();
  if (!d.gl.Init(error)) {
    d.gl.Forget();
    return false;
  }
  if (!d.WarmUp(error)) {
    d.gl.Release();
    d.ForgetSent();
    return false;
  }
  return true;
}

void GlRenderer::BeginInit() {
  impl_->gl.StartPrograms();
}

bool GlRenderer::initialized() const {
  return impl_->gl.initialized;
}

void GlRenderer::OnContextLost() {
  impl_->gl.Forget();
  impl_->gl.ForgetPrograms();
  impl_->ForgetSent();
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
