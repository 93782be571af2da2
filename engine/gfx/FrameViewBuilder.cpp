#include "engine/gfx/FrameViewBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/render/BackgroundGradient.h"
#include "engine/render/Camera.h"
#include "engine/render/Fog.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderLists.h"
#include "engine/render/RibbonTrail.h"
#include "engine/scene/Transform.h"

namespace engine::gfx {
namespace {

Vec4 ToVec4(const Color& c) {
  return {c.r, c.g, c.b, c.a};
}
Vec3 ToVec3(const Color& c) {
  return {c.r, c.g, c.b};
}

// The earliest created of the list that is live this frame (not on an object being destroyed).
template <class T>
const T* FirstLive(const RenderList<T>& list) {
  for (const T* c : list)
    if (c->isActiveAndEnabled()) return c;
  return nullptr;
}

float FogModeNumber(FogMode mode) {
  switch (mode) {
    case FogMode::Linear:
      return 1.f;
    case FogMode::Exponential:
      return 2.f;
    case FogMode::ExponentialSquared:
      break;
  }
  return 3.f;
}

// The batch as the mesh program draws it: its material's uniforms and its instances' place.
MeshDraw DrawOf(const DrawBatch& batch, const PlannedBatch& planned, std::size_t firstInstance) {
  const Material& m = *batch.material;
  MeshDraw d;
  d.mesh = &batch.mesh;
  d.material = &m;
  d.renderers = batch.renderers;
  d.transparent = planned.transparent;
  d.firstInstance = firstInstance;
  d.instanceCount = batch.renderers.size();
  d.materialId = m.id();
  d.materialVersion = m.version();
  const Color c = m.color();
  d.color = {c.r, c.g, c.b, planned.transparent ? std::clamp(c.a, 0.f, 1.f) : 1.f};
  d.emission = ToVec3(m.emissionColor()) * m.emission();
  d.unlit = m.shader() == "unlit" ? 1.f : 0.f;
  d.rim = m.HasProperty("_Rim") ? m.GetFloat("_Rim") : 0.35f;
  return d;
}

// The range's quads in runs of plain quads and of the others, in order; past the most runs a pass
// has, the last run takes the rest, drawn by the full program.
void SplitIntoRuns(const std::vector<QuadInstance>& quads, const QuadRange& range, bool plainRuns,
                   std::vector<QuadRun>& runs) {
  runs.clear();
  for (std::size_t i = range.first; i < range.end(); ++i) {
    const bool plain = plainRuns && quads[i].plain();
    if (!runs.empty() && (runs.back().plain == plain || runs.size() == FrameView::kMaxQuadRuns)) {
      runs.back().plain = runs.back().plain && plain;
      ++runs.back().quads.count;
    } else {
      runs.push_back({{i, 1}, plain});
    }
  }
}

}  // namespace

FrameViewBuilder::FrameViewBuilder() {
  // Room for a busy level up front (the largest frames of a level-30 run hold about 170 mesh
  // instances, 1600 quads and 7000 trail vertices), so that the frames of a run do not grow it.
  view_.meshDraws.reserve(256);
  view_.instances.reserve(4096);
  view_.trailVertices.reserve(16384);
  view_.quads.reserve(4096);
  view_.passes.reserve(8);
  for (auto* runs : {&view_.worldEffectRuns, &view_.worldLabelRuns, &view_.screenRuns})
    runs->reserve(FrameView::kMaxQuadRuns);
  plan_.reserve(256);
  trailKnots_.reserve(512);
  uiElements_.reserve(256);
}

void FrameViewBuilder::SetUiReferenceSize(const Vec2& size) {
  if (size.x > 0.f && size.y > 0.f) uiReference_ = size;
}

const FrameView& FrameViewBuilder::Build(World& world, int width, int height) {
  const RenderLists& lists = RenderLists::Current();
  view_.size = {static_cast<float>(width), static_cast<float>(height)};
  const Camera* camera = Camera::main();
  CollectBackground(camera, lists);
  CollectLightAndFog(lists);
  ClearFrameLists();
  view_.hasCamera = camera != nullptr;
  if (camera) {
    CollectCamera(*camera);
    CollectMeshes(*camera, lists);
    CollectTrails(lists);
    CollectWorldEffects(lists);
    CollectWorldLabels(lists);
  }
  CollectScreenQuads(world, lists);
  SplitIntoRuns(view_.quads, view_.worldEffects, true, view_.worldEffectRuns);
  SplitIntoRuns(view_.quads, view_.worldLabels, false, view_.worldLabelRuns);
  SplitIntoRuns(view_.quads, view_.screenQuads, true, view_.screenRuns);
  ListPasses();
  return view_;
}

void FrameViewBuilder::ClearFrameLists() {
  view_.meshDraws.clear();
  view_.instances.clear();
  view_.trailVertices.clear();
  view_.quads.clear();
  view_.worldEffects = view_.worldLabels = view_.screenQuads = QuadRange{};
}

void FrameViewBuilder::CollectBackground(const Camera* camera, const RenderLists& lists) {
  BackgroundView& b = view_.background;
  b.clear = camera ? camera->backgroundColor() : Color::Black();
  const BackgroundGradient* gradient = FirstLive(lists.backgroundGradients);
  b.gradient = gradient != nullptr;
  b.top = gradient ? gradient->topColor() : Color::White();
  b.bottom = gradient ? gradient->bottomColor() : Color::White();
}

void FrameViewBuilder::CollectLightAndFog(const RenderLists& lists) {
  view_.light = LightView{glm::normalize(Vec3(0.3f, 1.f, -0.4f)), Vec3(1.f), Vec3(0.4f)};
  if (const Light* light = FirstLive(lists.lights)) {
    view_.light.toLight = -light->direction();
    view_.light.color = ToVec3(light->color()) * light->intensity();
    view_.light.ambient = ToVec3(light->ambientColor());
  }
  view_.fog = FogView{};
  if (const Fog* fog = FirstLive(lists.fogs)) {
    const Fog::Settings& s = fog->applied();
    view_.fog = {
        true, {s.startDistance, s.endDistance, s.density, FogModeNumber(s.mode)}, ToVec3(s.color)};
  }
}

void FrameViewBuilder::CollectCamera(const Camera& camera) {
  const Transform& t = camera.transform();
  CameraView& v = view_.camera;
  v.eye = t.position();
  v.right = t.right();
  v.up = t.up();
  v.forward = t.forward();
  const float aspect = view_.size.x / view_.size.y;
  v.projection = glm::perspectiveLH_NO(glm::radians(camera.FieldOfViewAt(aspect)), aspect,
                                       camera.nearClipPlane(), camera.farClipPlane());
  v.viewProjection = v.projection * camera.viewMatrix();
}

void FrameViewBuilder::CollectMeshes(const Camera& camera, const RenderLists& lists) {
  // Culling with the camera's own planes holds only when it sees the viewport's shape.
  const float aspect = view_.size.x / view_.size.y;
  const bool sameShape = std::abs(camera.aspect() - aspect) < 0.01f * aspect;
  const FrustumPlanes planes = camera.CalculateFrustumPlanes();
  batches_.Collect(lists.meshRenderers, sameShape ? &planes : nullptr, camera.cullingMask());
  PlanBatches(batches_, view_.camera.eye, view_.camera.forward, plan_);
  // Every instance of the frame in one list, so they go up in one upload.
  for (const PlannedBatch& p : plan_) {
    const DrawBatch& batch = batches_.batch(p.batch);
    MeshDraw& draw = view_.meshDraws.emplace_back(DrawOf(batch, p, view_.instances.size()));
    // A mirrored instance turns its faces inside out: its batch is drawn whole.
    bool mirrored = false;
    for (const MeshRenderer* r : batch.renderers) {
      Mat4 model = r->transform().localToWorldMatrix();
      mirrored = mirrored || glm::determinant(glm::mat3(model)) < 0.f;
      // A model matrix's bottom row is (0, 0, 0, 1): its first entry carries how much a
      // transparent renderer fades (see the mesh vertex shader).
      if (p.transparent) model[0][3] = 1.f - r->opacity();
      view_.instances.push_back(model);
    }
    draw.closed = !p.transparent && batch.mesh.closed() && !mirrored;
  }
}

void FrameViewBuilder::CollectTrails(const RenderLists& lists) {
  for (const RibbonTrail* t : lists.ribbonTrails) {
    const std::size_t n = t->pointCount();
    if (!n || !t->isActiveAndEnabled()) continue;
    // The strip runs from the object's current position (newest) through the recorded points.
    const Mat4 toWorld = t->SpaceToWorld();
    trailKnots_.clear();
    trailKnots_.push_back(
        {t->transform().position(), ToVec4(t->PointColor(n - 1)), t->PointWidth(n - 1)});
    for (std::size_t i = n; i-- > 0;)
      trailKnots_.push_back({Vec3(toWorld * Vec4(t->point(i).position, 1.f)),
                             ToVec4(t->PointColor(i)), t->PointWidth(i)});
    trailStrip_.Build(trailKnots_, view_.camera.eye, view_.camera.right, view_.trailVertices);
  }
}

void FrameViewBuilder::ListPasses() {
  std::vector<RenderPass>& passes = view_.passes;
  passes.clear();
  passes.push_back(RenderPass::Background);
  if (!view_.meshDraws.empty()) passes.push_back(RenderPass::Meshes);
  if (!view_.trailVertices.empty()) passes.push_back(RenderPass::Trails);
  if (view_.worldEffects.count) passes.push_back(RenderPass::WorldEffects);
  if (view_.worldLabels.count) passes.push_back(RenderPass::WorldLabels);
  if (view_.screenQuads.count) passes.push_back(RenderPass::Screen);
}

}  // namespace engine::gfx
