#include "engine/gfx/Pipeline.h"

#include <bit>
#include <limits>

namespace engine::gfx {

std::size_t PipelineSet::size() const {
  return static_cast<std::size_t>(std::popcount(bits_));
}

const std::vector<QuadRun>& RunsOf(const FrameView& view, RenderPass pass) {
  static const std::vector<QuadRun> none;
  switch (pass) {
    case RenderPass::WorldEffects:
      return view.worldEffectRuns;
    case RenderPass::WorldLabels:
      return view.worldLabelRuns;
    case RenderPass::Screen:
      return view.screenRuns;
    case RenderPass::Background:
    case RenderPass::Meshes:
    case RenderPass::Trails:
      break;
  }
  return none;
}

PipelineSet PipelinesOf(const FrameView& view) {
  PipelineSet set;
  for (const RenderPass pass : view.passes) {
    switch (pass) {
      case RenderPass::Background:
        if (view.background.gradient) set.Add(PipelineOf(pass));
        break;
      case RenderPass::Meshes:
        for (const MeshDraw& d : view.meshDraws)
          if (d.instanceCount) set.Add(PipelineOf(pass, d.transparent, false, d.closed));
        break;
      case RenderPass::Trails:
        if (!view.trailVertices.empty()) set.Add(PipelineOf(pass));
        break;
      case RenderPass::WorldEffects:
      case RenderPass::WorldLabels:
      case RenderPass::Screen:
        for (const QuadRun& run : RunsOf(view, pass))
          if (run.quads.count) set.Add(PipelineOf(pass, false, run.plain));
        break;
    }
  }
  return set;
}

FrameView WarmUpView() {
  static const Mesh box = Mesh::Box(Vec3(1.f));
  FrameView v;
  v.size = {16.f, 16.f};
  v.background = {Color::Black(), true, Color(0.2f, 0.4f, 0.8f, 1.f), Color(0.9f, 0.6f, 0.3f, 1.f)};
  // The camera looks at the middle of clip space: whatever lies within a unit of the origin shows.
  v.hasCamera = true;
  v.camera.eye = {0.f, 0.f, -2.f};
  v.fog = {true, {1.f, 8.f, 0.1f, 1.f}, Vec3(0.5f)};
  const Mat4 half = glm::scale(Mat4(1.f), Vec3(0.5f));
  v.instances = {half, half, half};
  // An opaque box drawn whole and one without its back faces, and a see-through one over them;
  // an id no material has.
  for (std::size_t k = 0; k < 3; ++k) {
    const bool transparent = k == 2;
    MeshDraw d;
    d.mesh = &box;
    d.transparent = transparent;
    d.closed = k == 1;
    d.firstInstance = k;
    d.instanceCount = 1;
    d.materialId = std::numeric_limits<std::uint64_t>::max();
    d.materialVersion = k + 1;
    d.color = {0.8f, 0.3f, 0.3f, transparent ? 0.5f : 1.f};
    d.rim = 0.35f;
    v.meshDraws.push_back(d);
  }
  const Vec4 white(1.f);
  v.trailVertices = {
      {{-0.5f, -0.5f, 0.f}, white}, {{0.5f, -0.5f, 0.f}, white}, {{0.f, 0.5f, 0.f}, white}};
  // In the scene a round sprite and a soft particle, a glyph of text, on the HUD a rounded
  // rectangle and a plain one, each over the middle of the target.
  const auto quad = [&](QuadShape shape, const Vec4& texRect) {
    return QuadInstance{Vec3(0.f),
                        {1.f, 0.f, 0.f},
                        {0.f, 1.f, 0.f},
                        white,
                        {static_cast<float>(shape), 1.f, 0.f, 1.f},
                        texRect,
                        Vec4(0.f)};
  };
  v.quads = {quad(QuadShape::Circle, Vec4(0.f)), quad(QuadShape::SoftDisc, Vec4(0.f)),
             quad(QuadShape::Text, {0.f, 0.f, 0.25f, 0.25f}), quad(QuadShape::Rounded, Vec4(0.f)),
             quad(QuadShape::Rect, Vec4(0.f))};
  v.worldEffects = {0, 2};
  v.worldEffectRuns = {{{0, 1}, false}, {{1, 1}, true}};
  v.worldLabels = {2, 1};
  v.worldLabelRuns = {{{2, 1}, false}};
  v.screenQuads = {3, 2};
  v.screenRuns = {{{3, 1}, false}, {{4, 1}, true}};
  v.passes = {RenderPass::Background,   RenderPass::Meshes,      RenderPass::Trails,
              RenderPass::WorldEffects, RenderPass::WorldLabels, RenderPass::Screen};
  return v;
}

}  // namespace engine::gfx
