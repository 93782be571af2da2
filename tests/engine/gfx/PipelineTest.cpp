// The pipelines a frame draws with, without GL: the state each pass needs (which decides what
// hides what, and what shows through), the renderer's record of what it last sent GL (a program's
// material, a uniform's value), and which framebuffers are multisampled.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/gfx/Antialiasing.h"
#include "engine/gfx/Pipeline.h"
#include "engine/gfx/SentState.h"

namespace engine::gfx {
namespace {

TEST(Pipeline, EachPassBlendsAndUsesDepthAsItsDrawsNeed) {
  const struct {
    Pipeline pipeline;
    bool blends, testsDepth, writesDepth, culls;
  } cases[] = {
      {Pipeline::Background, false, true, false, false},      // on the far plane, where no mesh is
      {Pipeline::OpaqueMesh, false, true, true, false},       // thin shapes show both sides...
      {Pipeline::ClosedMesh, false, true, true, true},        // ...solids only their front
      {Pipeline::TransparentMesh, true, true, false, false},  // glass hides nothing behind it
      {Pipeline::Trail, true, true, false, false},        // the ball hides the trail behind it...
      {Pipeline::WorldEffect, true, true, false, false},  // ...and the particles
      {Pipeline::PlainWorldEffect, true, true, false, false},
      {Pipeline::WorldLabel, true, false, false, false},  // captions read over what they stand in
      {Pipeline::Screen, true, false, false, false},
      {Pipeline::PlainScreen, true, false, false, false},
  };
  static_assert(std::size(cases) == kPipelineCount);
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.pipeline));
    const PipelineState s = StateOf(c.pipeline);
    EXPECT_EQ(s.blend != BlendMode::Off, c.blends);
    EXPECT_EQ(s.depthTest, c.testsDepth);
    EXPECT_EQ(s.depthTest && s.depthMask, c.writesDepth);
    EXPECT_EQ(s.cullBackFaces, c.culls);
  }
  // Meshes blend straight alpha (the framebuffer's alpha kept); effects are premultiplied.
  EXPECT_EQ(StateOf(Pipeline::TransparentMesh).blend, BlendMode::Alpha);
  EXPECT_EQ(StateOf(Pipeline::WorldEffect).blend, BlendMode::Premultiplied);
  EXPECT_EQ(PipelineOf(RenderPass::Meshes, true), Pipeline::TransparentMesh);
  EXPECT_EQ(PipelineOf(RenderPass::Meshes, false), Pipeline::OpaqueMesh);
  EXPECT_EQ(PipelineOf(RenderPass::Meshes, false, false, true), Pipeline::ClosedMesh);
  EXPECT_EQ(PipelineOf(RenderPass::Meshes, true, false, true), Pipeline::TransparentMesh);
  // A plain run differs from the others by its program alone.
  for (const RenderPass pass : {RenderPass::WorldEffects, RenderPass::Screen}) {
    PipelineState plain = StateOf(PipelineOf(pass, false, true));
    EXPECT_EQ(plain.program, ProgramKind::PlainQuad);
    plain.program = ProgramKind::Quad;
    EXPECT_EQ(plain, StateOf(PipelineOf(pass)));
  }
}

TEST(Pipeline, OnlyQuadsThePlainProgramDrawsAsTheFullOneDoAreCalledPlain) {
  const auto quad = [](QuadShape shape, float fillMethodOrHole, const Vec4& texRect) {
    QuadInstance q{};
    q.params = {static_cast<float>(shape), 1.f, fillMethodOrHole, 1.f};
    q.texRect = texRect;
    return q;
  };
  const Vec4 band(0.1f, 0.5f, 0.1f, 0.5f);  // an outlined image's band and shape scale
  const struct {
    const char* name;
    QuadInstance quad;
    bool plain;
  } cases[] = {
      {"rectangle", quad(QuadShape::Rect, 0.f, Vec4(0.f)), true},
      {"outlined rectangle", quad(QuadShape::Rect, 0.f, band), false},
      {"rectangle filled from the left", quad(QuadShape::Rect, 1.f, Vec4(0.f)), false},
      {"soft disc", quad(QuadShape::SoftDisc, 0.f, Vec4(0.f)), true},
      {"filled soft disc", quad(QuadShape::SoftDisc, 3.f, Vec4(0.f)), false},
      {"halo with a hole", quad(QuadShape::Halo, 0.7f, Vec4(0.f)), true},
      {"glyph", quad(QuadShape::Text, 0.f, {0.1f, 0.1f, 0.2f, 0.2f}), false},
      {"circle", quad(QuadShape::Circle, 0.f, Vec4(0.f)), false},
      {"gem", quad(QuadShape::Gem, 0.f, Vec4(0.f)), false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.quad.plain(), c.plain) << c.name;
}

TEST(Pipeline, TheWarmUpFrameDrawsWithEveryPipeline) {
  const FrameView view = WarmUpView();
  EXPECT_EQ(PipelinesOf(view), PipelineSet::All());
  EXPECT_EQ(PipelineSet::All().size(), kPipelineCount);
  // Each with something to draw: instances behind every mesh draw, a triangle of trail.
  for (const MeshDraw& d : view.meshDraws) {
    ASSERT_NE(d.mesh, nullptr);
    EXPECT_FALSE(d.mesh->empty());
    EXPECT_LE(d.firstInstance + d.instanceCount, view.instances.size());
  }
  EXPECT_EQ(view.trailVertices.size() % 3, 0u);
}

TEST(SentState, AMaterialGoesOutAgainOnlyWhenAnotherWasSentOrItChanged) {
  SentMaterial sent;
  EXPECT_TRUE(sent.Changed(7, 1));   // nothing sent yet
  EXPECT_FALSE(sent.Changed(7, 1));  // the program holds its values
  EXPECT_TRUE(sent.Changed(7, 2));   // recoloured since
  EXPECT_FALSE(sent.Changed(7, 2));
  EXPECT_TRUE(sent.Changed(8, 2));  // another material: same version, other values
  EXPECT_TRUE(sent.Changed(7, 2));  // back to the first: the program holds the other's now
  sent.Forget();                    // a new context holds nothing
  EXPECT_TRUE(sent.Changed(7, 2));
}

TEST(SentState, AValueGoesOutWhenItDiffersFromTheLastSent) {
  SentValue<Vec3> eye;
  EXPECT_TRUE(eye.Changed(Vec3(0.f)));  // even the default value, the first time
  EXPECT_FALSE(eye.Changed(Vec3(0.f)));
  EXPECT_TRUE(eye.Changed(Vec3(0.f, 0.f, 1e-6f)));
  eye.Forget();
  EXPECT_TRUE(eye.Changed(Vec3(0.f, 0.f, 1e-6f)));
}

TEST(Antialiasing, SmallPixelsGoWithoutMultisampling) {
  const struct {
    float ratio;
    int samples;
  } cases[] = {
      {1.f, kMultisamples},
      {1.5f, kMultisamples},
      {1.99f, kMultisamples},
      {2.f, 0},
      {3.f, 0},
      {0.f, kMultisamples},  // unknown: as if 1
      {std::nanf(""), kMultisamples},
  };
  for (const auto& c : cases) EXPECT_EQ(MultisamplesFor(c.ratio), c.samples) << c.ratio;
}

}  // namespace
}  // namespace engine::gfx
