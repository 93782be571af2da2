// FrameView: everything one frame draws, collected on the CPU from the World without a GL call —
// the background, the camera and its light and fog, the mesh batches in draw order with their
// instances, the trail strips, and the quads (world effects, world labels, the HUD) — plus the
// passes that draw it, in order. The GL renderer only uploads and draws what it holds, so tests
// can check what a frame would look like without a context.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/gfx/TrailStrip.h"
#include "engine/math/Math.h"
#include "engine/render/Mesh.h"
#include "engine/render/Rect.h"

namespace engine {
class Material;
class MeshRenderer;
}  // namespace engine

namespace engine::gfx {

// Shapes the quad program draws (the fragment shader's shape numbers).
enum class QuadShape : int {
  Rect = 0,
  SoftDisc = 1,
  Halo = 2,
  Rounded = 3,
  Circle = 4,
  Hand = 5,
  Arrows = 6,
  Perfect = 7,
  Text = 8,
  Gem = 9
};

// One instance of the quad program, laid out as its vertex attributes read it.
struct QuadInstance {
  Vec3 center;
  Vec3 axisX;    // full width along the quad's x
  Vec3 axisY;    // full height along its y
  Vec4 color;    // premultiplied by the shader; straight alpha here
  Vec4 params;   // shape, fill amount, fill method | halo inner radius | outline width, aspect
  Vec4 texRect;  // glyph: u0 v0 u1 v1 | image: outline width and shape scale, twice
  Vec4 outline;  // glyph or image outline colour

  QuadShape shape() const { return static_cast<QuadShape>(static_cast<int>(params.x)); }
  // Whether the plain quad program draws it (exactly as the full one would): a rectangle without
  // an outline or a fill, a soft disc without a fill, or a halo.
  bool plain() const {
    const bool unfilled = params.z < 0.5f;  // fill method 0 (a halo's z is its hole instead)
    switch (shape()) {
      case QuadShape::Halo:
        return true;
      case QuadShape::SoftDisc:
        return unfilled;
      case QuadShape::Rect:
        return unfilled && texRect.x <= 0.f && texRect.z <= 0.f;  // no outline band
      default:
        return false;
    }
  }
  // The box the quad's corners span in x and y (pixels, bottom-left origin, for HUD quads).
  Rect Extent() const {
    const Vec2 half = 0.5f * (glm::abs(Vec2(axisX)) + glm::abs(Vec2(axisY)));
    return {center.x - half.x, center.y - half.y, 2.f * half.x, 2.f * half.y};
  }
};

// The passes of a frame, in the order they draw. A pass with nothing to draw is left out, except
// the background, which always clears.
enum class RenderPass : std::uint8_t {
  Background,    // clear colour, then the gradient over the whole framebuffer
  Meshes,        // opaque batches, then transparent ones blended back to front
  Trails,        // ribbon strips
  WorldEffects,  // sprites, particles and glow halos, depth-tested against the meshes
  WorldLabels,   // captions and floating scores, over whatever they stand in
  Screen,        // the HUD: images and text in pixels
};

struct BackgroundView {
  Color clear = Color::Black();  // the main camera's background colour (alpha ignored)
  bool gradient = false;         // a BackgroundGradient is drawn over the clear
  Color top = Color::White(), bottom = Color::White();
};

struct CameraView {
  Vec3 eye{0.f}, right{1.f, 0.f, 0.f}, up{0.f, 1.f, 0.f}, forward{0.f, 0.f, 1.f};
  Mat4 projection{1.f}, viewProjection{1.f};
};

struct LightView {
  Vec3 toLight{0.f, 1.f, 0.f};  // unit, towards the light
  Vec3 color{1.f};              // colour x intensity
  Vec3 ambient{0.4f};
};

struct FogView {
  bool on = false;
  Vec4 params{0.f};  // start distance, end distance, density, mode (1 linear, 2 exp, 3 exp2)
  Vec3 color{0.f};
};

// One instanced draw: a batch of renderers sharing a mesh and a material.
struct MeshDraw {
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;
  std::span<MeshRenderer* const> renderers;  // drawn, in creation order
  bool transparent = false;
  // An opaque solid none of whose instances is mirrored: its back faces are left out.
  bool closed = false;
  std::size_t firstInstance = 0;  // into FrameView::instances, one model matrix per renderer
  std::size_t instanceCount = 0;  // the renderers' count
  // The material's id and version as they were when the view was built: the renderer sends a
  // material's values again only when either differs from what it last sent.
  std::uint64_t materialId = 0, materialVersion = 0;
  // The material as the mesh program reads it.
  Vec4 color{1.f};  // alpha 1 unless transparent
  Vec3 emission{0.f};
  float unlit = 0.f;
  float rim = 0.f;
};

// A run of FrameView::quads.
struct QuadRange {
  std::size_t first = 0, count = 0;
  std::size_t end() const { return first + count; }
  friend bool operator==(const QuadRange&, const QuadRange&) = default;
};

// One draw of a quad pass: a run of its quads, drawn with the plain quad program when every one of
// them is plain (see QuadInstance::plain).
struct QuadRun {
  QuadRange quads;
  bool plain = false;
  friend bool operator==(const QuadRun&, const QuadRun&) = default;
};

struct FrameView {
  Vec2 size{0.f};  // pixels of the viewport the scene and the HUD are laid out in
  BackgroundView background;
  bool hasCamera = false;  // without a camera only the background and the HUD are drawn
  CameraView camera;
  LightView light;
  FogView fog;
  std::vector<MeshDraw> meshDraws;  // in draw order
  std::vector<Mat4> instances;
  std::vector<TrailVertex> trailVertices;  // triangle list, every trail of the frame
  // World quads first (effects, then labels), then the HUD's; one buffer, one upload.
  std::vector<QuadInstance> quads;
  QuadRange worldEffects, worldLabels, screenQuads;
  // Each quad pass's quads in the runs it draws them in, in order: plain runs and the others, at
  // most kMaxQuadRuns a pass (world labels are text, one run).
  static constexpr std::size_t kMaxQuadRuns = 4;
  std::vector<QuadRun> worldEffectRuns, worldLabelRuns, screenRuns;
  Mat4 screenProjection{1.f};  // pixels, bottom-left origin, to clip space
  std::vector<RenderPass> passes;

  std::span<const QuadInstance> QuadsOf(const QuadRange& r) const {
    return std::span<const QuadInstance>(quads).subspan(r.first, r.count);
  }
};

}  // namespace engine::gfx
