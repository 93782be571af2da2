// Pipeline: a program together with the fixed-function state it draws with — blending, the depth
// test and depth writes, instanced or not. Every draw of a frame uses one of the few pipelines
// below, and the renderer warms each of them up before the first frame (drivers compile the
// machine code of a program for the state it is first drawn with), so that no frame of play
// stalls on a compile. GL-free, so tests can check which pipelines a frame asks for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/gfx/FrameView.h"

namespace engine::gfx {

enum class ProgramKind : std::uint8_t { Background, Mesh, Trail, Quad, PlainQuad };
constexpr std::size_t kProgramCount = 5;

enum class BlendMode : std::uint8_t {
  Off,
  Alpha,          // straight alpha over what is behind, the framebuffer's alpha kept towards 1
  Premultiplied,  // premultiplied colour; alpha 0 adds
};

struct PipelineState {
  ProgramKind program = ProgramKind::Background;
  BlendMode blend = BlendMode::Off;
  bool depthTest = false;
  // Depth is written where the test passes; with the test off nothing is, whatever the mask.
  bool depthMask = false;
  bool instanced = false;
  // Faces turned away from the eye are not drawn.
  bool cullBackFaces = false;
  friend bool operator==(const PipelineState&, const PipelineState&) = default;
};

enum class Pipeline : std::uint8_t {
  Background,        // the gradient on the far plane, wherever no opaque mesh is
  OpaqueMesh,        // depth-tested and written
  ClosedMesh,        // the same for solids, their back faces left out
  TransparentMesh,   // blended over the opaque ones, tested but not written
  Trail,             // premultiplied strips, tested against the meshes
  WorldEffect,       // premultiplied quads in the scene, tested against the meshes
  PlainWorldEffect,  // the same, plain quads only (particles, glow halos)
  WorldLabel,        // premultiplied quads over whatever they stand in
  Screen,            // the HUD
  PlainScreen,       // the same, plain quads only (a full-screen fade, say)
};
constexpr std::size_t kPipelineCount = 10;

constexpr PipelineState StateOf(Pipeline p) {
  using P = ProgramKind;
  using B = BlendMode;
  switch (p) {
    case Pipeline::Background:
      // Drawn after the opaque meshes and tested against them (at equal depth: it lies on the far
      // plane, where the clear leaves the depth), so that no pixel is filled twice; it writes no
      // depth, the clear's is already there.
      return {P::Background, B::Off, true, false, false};
    case Pipeline::OpaqueMesh:
      return {P::Mesh, B::Off, true, true, true};
    case Pipeline::ClosedMesh:
      return {P::Mesh, B::Off, true, true, true, true};
    case Pipeline::TransparentMesh:
      return {P::Mesh, B::Alpha, true, false, true};
    case Pipeline::Trail:
      return {P::Trail, B::Premultiplied, true, false, false};
    case Pipeline::WorldEffect:
      return {P::Quad, B::Premultiplied, true, false, false};
    case Pipeline::PlainWorldEffect:
      return {P::PlainQuad, B::Premultiplied, true, false, false};
    case Pipeline::WorldLabel:  // the same state as the HUD's, in the scene's camera
    case Pipeline::Screen:
      return {P::Quad, B::Premultiplied, false, false, false};
    case Pipeline::PlainScreen:
      break;
  }
  return {P::PlainQuad, B::Premultiplied, false, false, false};
}

// The pipeline of a pass's draws: the mesh pass draws its transparent batches with
// TransparentMesh, its closed ones with ClosedMesh and the others with OpaqueMesh; the world
// effects and the HUD draw their plain runs with their Plain pipelines.
constexpr Pipeline PipelineOf(RenderPass pass, bool transparent = false, bool plain = false,
                              bool closed = false) {
  switch (pass) {
    case RenderPass::Background:
      return Pipeline::Background;
    case RenderPass::Meshes:
      if (transparent) return Pipeline::TransparentMesh;
      return closed ? Pipeline::ClosedMesh : Pipeline::OpaqueMesh;
    case RenderPass::Trails:
      return Pipeline::Trail;
    case RenderPass::WorldEffects:
      return plain ? Pipeline::PlainWorldEffect : Pipeline::WorldEffect;
    case RenderPass::WorldLabels:
      return Pipeline::WorldLabel;
    case RenderPass::Screen:
      break;
  }
  return plain ? Pipeline::PlainScreen : Pipeline::Screen;
}

// The runs a quad pass draws (empty for the other passes).
const std::vector<QuadRun>& RunsOf(const FrameView& view, RenderPass pass);

// A set of pipelines, one bit each.
class PipelineSet {
 public:
  void Add(Pipeline p) { bits_ |= Bit(p); }
  bool Has(Pipeline p) const { return (bits_ & Bit(p)) != 0; }
  bool Covers(const PipelineSet& other) const { return (other.bits_ & ~bits_) == 0; }
  std::size_t size() const;
  static PipelineSet All() {
    PipelineSet s;
    s.bits_ = (1u << kPipelineCount) - 1u;
    return s;
  }
  friend bool operator==(const PipelineSet&, const PipelineSet&) = default;

 private:
  static std::uint32_t Bit(Pipeline p) { return 1u << static_cast<unsigned>(p); }
  std::uint32_t bits_ = 0;
};

// Every pipeline the view's draws use: the background's when it has a gradient, and that of each
// mesh batch, quad run and pass with something to draw.
PipelineSet PipelinesOf(const FrameView& view);

// A small frame (16 x 16 pixels) that draws once with every pipeline, each with something on
// screen: what the renderer draws into a throwaway target before the first frame.
FrameView WarmUpView();

}  // namespace engine::gfx
