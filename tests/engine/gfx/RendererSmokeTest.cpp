// One real frame offscreen (only where an EGL display exists): the background, an instanced mesh
// batch, a HUD image and the frame's counts; the warm-up before the first frame and the values
// not sent twice; context loss and rebuilding; a zero-sized frame.
#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/gfx/FrameView.h"
#include "engine/gfx/GlRenderer.h"
#include "engine/gfx/Pipeline.h"
#include "engine/gfx/ShaderProgram.h"
#include "engine/gfx/Shaders.h"
#include "engine/gfx/offscreen/OffscreenContext.h"
#include "engine/render/BackgroundGradient.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RectTransform.h"
#include "engine/render/RenderLists.h"
#include "engine/render/RibbonTrail.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextLabel.h"
#include "engine/scene/GameObject.h"
#include "support/WorldFixture.h"

// Mesa's software rasteriser keeps worker threads alive past exit, and LeakSanitizer's end-of-run
// scan crashes while stopping them; leak checking is left to the GL-free programs.
extern "C" const char* __lsan_default_options();
extern "C" const char* __lsan_default_options() {
  return "detect_leaks=0";
}

namespace engine::gfx {
namespace {

constexpr int kW = 90, kH = 160;

class RendererSmoke : public testing::WorldFixture {
 protected:
  void SetUp() override {
    std::string error;
    if (!context.Create(kW, kH, error, 0)) GTEST_SKIP() << "no offscreen GL here: " << error;
    ASSERT_TRUE(renderer.Init(error)) << error;
    world().screen().SetSize(kW, kH);

    GameObject& cam = GameObject::Create("Main Camera");
    cam.SetTag("MainCamera");
    auto* camera = cam.AddComponent<Camera>();
    camera->SetScreenSize(kW, kH);
    auto* gradient = cam.AddComponent<BackgroundGradient>();
    gradient->SetTopColor({1.f, 0.f, 0.f, 1.f});
    gradient->SetBottomColor({0.f, 0.f, 1.f, 1.f});
    GameObject& sun = GameObject::Create("Light");
    sun.transform().SetEulerAngles(
        {0.f, 0.f, 0.f});  // shining along +z, straight at the boxes' faces
    sun.AddComponent<Light>()->SetAmbientColor({0.2f, 0.2f, 0.2f, 1.f});

    // A row of boxes sharing one mesh and one material, across the middle of the view.
    green = Material::Create("green", {0.f, 1.f, 0.f, 1.f});
    for (int i = -2; i <= 2; ++i) {
      GameObject& box = GameObject::Create("box");
      box.transform().SetPosition({static_cast<float>(i) * 0.6f, 0.f, 6.f});
      box.AddComponent<MeshRenderer>(Mesh::Box({0.6f, 1.f, 0.2f}), green);
    }
    // A white HUD square in the bottom-left corner, 20 x 20 UI units of a 90 x 160 layout.
    renderer.SetUiReferenceSize({static_cast<float>(kW), static_cast<float>(kH)});
    GameObject& hud = GameObject::Create("HUD");
    hudRoot = &hud;
    auto* root = hud.AddComponent<RectTransform>();
    root->SetAnchors({0.f, 0.f}, {1.f, 1.f});
    root->SetSizeDelta({0.f, 0.f});
    GameObject& badge = GameObject::Create("Badge", &hud.transform());
    auto* rect = badge.AddComponent<RectTransform>();
    rect->SetAnchors({0.f, 0.f}, {0.f, 0.f});
    rect->SetPivot({0.f, 0.f});
    rect->SetAnchoredPosition({2.f, 2.f});
    rect->SetSizeDelta({20.f, 20.f});
    badge.AddComponent<Image>()->SetColor({1.f, 1.f, 1.f, 1.f});
    Step();
  }

  // Pixel at x, y from the top-left.
  std::array<int, 3> Pixel(int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * kW + static_cast<std::size_t>(x)) * 4u;
    return {pixels[i], pixels[i + 1], pixels[i + 2]};
  }
  void Draw() {
    context.Bind();
    renderer.Render(world(), kW, kH);
    context.ReadPixels(pixels);
  }

  OffscreenContext context;
  GlRenderer renderer;
  engine::Shared<Material> green;
  GameObject* hudRoot = nullptr;
  std::vector<std::uint8_t> pixels;
};

TEST_F(RendererSmoke, DrawsBackgroundMeshesAndHudInFewCalls) {
  Draw();
  const auto top = Pixel(kW / 2, 1), bottom = Pixel(kW - 2, kH - 2), centre = Pixel(kW / 2, kH / 2);
  EXPECT_GT(top[0], 200);  // the gradient's top colour
  EXPECT_LT(top[2], 40);
  EXPECT_GT(bottom[2], 200);  // its bottom colour
  EXPECT_LT(bottom[0], 40);
  EXPECT_GT(centre[1], 150);  // a lit green box
  EXPECT_LT(centre[0], 100);  // (a white highlight adds a little)
  EXPECT_LT(centre[2], 100);
  const auto badge = Pixel(10, kH - 10);
  EXPECT_GT(badge[0], 240);
  EXPECT_GT(badge[1], 240);
  EXPECT_GT(badge[2], 240);

  const FrameStats& s = renderer.stats();
  EXPECT_EQ(s.drawCalls, 3);  // background, the five boxes in one instanced draw, the HUD
  EXPECT_EQ(s.instances, 5 + 1);
  EXPECT_GT(s.bytesUploaded, 0u);
}

// The shapes drawn by name for the colour cues and for the sound and cue switches: each covers
// the icon's points as its own silhouette does.
TEST_F(RendererSmoke, EachCueShapeAndSwitchIconHasASilhouetteOfItsOwn) {
  GameObject& icon = GameObject::Create("Icon", &hudRoot->transform());
  auto* rect = icon.AddComponent<RectTransform>();
  rect->SetAnchors({0.f, 0.f}, {0.f, 0.f});
  rect->SetPivot({0.f, 0.f});
  constexpr float kLeft = 5.f, kBottom = 78.f, kSide = 80.f;
  rect->SetAnchoredPosition({kLeft, kBottom});
  rect->SetSizeDelta({kSide, kSide});
  auto* image = icon.AddComponent<Image>();
  image->SetColor({1.f, 1.f, 1.f, 1.f});
  // Points of the icon from its middle (its side is 1): the lower and upper left corners, the
  // middle, the upper end of the outer sound wave, where the cross of the muted speaker meets,
  // the speaker's magnet.
  const Vec2 points[] = {{-0.36f, -0.36f}, {-0.36f, 0.36f}, {0.f, 0.f},
                         {0.22f, 0.24f},   {0.23f, 0.f},    {-0.3f, 0.f}};
  struct Case {
    const char* sprite;
    std::array<int, 6> covers;  // -1: too near the outline to tell
  };
  const Case cases[] = {
      {"cue_circle", {0, 0, 1, 1, 1, 1}},   {"cue_triangle", {1, 0, 1, 0, 1, -1}},
      {"cue_square", {1, 1, 1, 1, 1, 1}},   {"speaker", {0, 0, -1, 1, -1, 1}},
      {"speaker_off", {0, 0, -1, 0, 1, 1}}, {"cues", {-1, 0, 0, 0, 0, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sprite);
    image->SetSprite(c.sprite);
    Draw();
    for (std::size_t i = 0; i < std::size(points); ++i) {
      if (c.covers[i] < 0) continue;
      const int x = static_cast<int>(kLeft + (points[i].x + 0.5f) * kSide);
      const int y = kH - 1 - static_cast<int>(kBottom + (points[i].y + 0.5f) * kSide);
      const auto p = Pixel(x, y);
      const bool white = p[0] > 200 && p[1] > 200 && p[2] > 200;
      EXPECT_EQ(white, c.covers[i] == 1) << "point " << i;
    }
  }
}

TEST_F(RendererSmoke, RecolouringTheSharedMaterialRecoloursEveryUser) {
  Draw();
  green->SetColor({1.f, 0.f, 1.f, 1.f});
  Draw();
  for (int x : {kW / 2 - 30, kW / 2, kW / 2 + 30}) {
    const auto p = Pixel(x, kH / 2);
    EXPECT_GT(p[0], 150) << x;
    EXPECT_LT(p[1], 100) << x;
    EXPECT_GT(p[2], 150) << x;
  }
}

TEST_F(RendererSmoke, RenderersSharingATransparentMaterialFadeOnTheirOwnInOneDraw) {
  // The boxes go see-through: the left one nearly gone, the right one opaque.
  green->SetTransparent(true);
  std::vector<MeshRenderer*> boxes;
  for (auto* r : RenderLists::Current().meshRenderers) boxes.push_back(r);
  ASSERT_EQ(boxes.size(), 5u);
  Draw();
  const auto before = Pixel(kW / 2 - 30, kH / 2);
  boxes.front()->SetOpacity(0.05f);
  Draw();
  const auto faded = Pixel(kW / 2 - 30, kH / 2), opaque = Pixel(kW / 2 + 30, kH / 2);
  EXPECT_GT(before[1], 150);
  EXPECT_LT(faded[1], 60) << "the faded box shows the gradient behind it";
  EXPECT_GT(opaque[1], 150);
  EXPECT_EQ(renderer.stats().drawCalls, 3) << "still one draw for the five boxes";
}

TEST_F(RendererSmoke, NoFrameDrawsWithAPipelineTheWarmUpLeftOut) {
  // Besides the gradient, the boxes and the HUD's badge: a flat disc (seen from both sides), a
  // pane of glass, a trail, two sprites, a caption, a HUD label.
  GameObject& disc = GameObject::Create("disc");
  disc.transform().SetPosition({0.f, -1.f, 5.f});
  disc.AddComponent<MeshRenderer>(Mesh::Disc(0.5f), green);
  auto glass = Material::Create("glass", {0.5f, 0.8f, 1.f, 0.4f});
  glass->SetTransparent(true);
  GameObject& pane = GameObject::Create("pane");
  pane.transform().SetPosition({0.f, 0.5f, 5.f});
  pane.AddComponent<MeshRenderer>(Mesh::Box({1.f, 1.f, 0.1f}), glass);
  GameObject& sprite = GameObject::Create("sparkle");
  sprite.transform().SetPosition({0.5f, -0.5f, 5.f});
  sprite.AddComponent<SpriteRenderer>()->SetSharedMaterial(Material::Create("sprite"));
  GameObject& dot = GameObject::Create("dot");  // a shaped sprite after the plain one
  dot.transform().SetPosition({-0.5f, -0.5f, 5.f});
  auto* round = dot.AddComponent<SpriteRenderer>();
  round->SetSharedMaterial(Material::Create("dot"));
  round->SetSprite("circle");
  GameObject& score = GameObject::Create("score", &hudRoot->transform());
  auto* scoreRect = score.AddComponent<RectTransform>();
  scoreRect->SetAnchors({0.f, 1.f}, {0.f, 1.f});
  scoreRect->SetSizeDelta({40.f, 20.f});
  score.AddComponent<TextLabel>("12", true)->SetFontSize(12.f);
  GameObject& caption = GameObject::Create("caption");
  caption.transform().SetPosition({0.f, 1.f, 5.f});
  caption.AddComponent<TextLabel>("+1")->SetFontSize(0.5f);
  GameObject& trail = GameObject::Create("trail");
  trail.transform().SetPosition({-1.f, -1.f, 5.f});
  trail.AddComponent<RibbonTrail>()->SetMinVertexDistance(0.01f);
  for (int i = 1; i <= 6; ++i) {
    trail.transform().SetPosition({-1.f + 0.3f * static_cast<float>(i), -1.f, 5.f});
    Step();
    Draw();
    EXPECT_EQ(renderer.stats().pipelinesFirstUsed, 0) << i;
  }
  EXPECT_EQ(PipelinesOf(renderer.lastFrame()), PipelineSet::All());
}

TEST_F(RendererSmoke, AMaterialGoesOutOnlyWhenTheProgramHoldsAnotherOrItChanged) {
  Draw();
  EXPECT_EQ(renderer.stats().materialUploads, 1);  // the boxes' one material
  Draw();
  EXPECT_EQ(renderer.stats().materialUploads, 0);
  green->SetColor({1.f, 0.f, 1.f, 1.f});
  Draw();
  EXPECT_EQ(renderer.stats().materialUploads, 1);
  EXPECT_GT(Pixel(kW / 2, kH / 2)[2], 150);  // drawn in the new colour

  // A ball of another material after the boxes: each frame swaps the program between the two.
  GameObject& ball = GameObject::Create("ball");
  ball.transform().SetPosition({0.f, 1.f, 6.f});
  ball.AddComponent<MeshRenderer>(Mesh::Sphere(0.3f),
                                  Material::Create("red", {1.f, 0.f, 0.f, 1.f}));
  Step();
  Draw();
  Draw();
  EXPECT_EQ(renderer.stats().materialUploads, 2);
}

TEST_F(RendererSmoke, InitLeavesTheBoundFramebufferAsItFoundIt) {
  GLint before = 0, after = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &before);
  GlRenderer other;
  std::string error;
  ASSERT_TRUE(other.Init(error)) << error;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &after);
  EXPECT_EQ(after, before);
  EXPECT_NE(before, 0);  // the offscreen context's own framebuffer
}

TEST_F(RendererSmoke, ZeroSizedFrameDrawsNothingAndContextLossRebuilds) {
  renderer.Render(world(), 0, kH);
  EXPECT_EQ(renderer.stats().drawCalls, 0);
  renderer.Render(world(), kW, -1);
  EXPECT_EQ(renderer.stats().drawCalls, 0);

  renderer.OnContextLost();
  EXPECT_FALSE(renderer.initialized());
  Draw();  // a lost renderer draws nothing until Init
  EXPECT_EQ(renderer.stats().drawCalls, 0);
  std::string error;
  ASSERT_TRUE(renderer.Init(error)) << error;
  Draw();
  EXPECT_EQ(renderer.stats().drawCalls, 3);
  EXPECT_GT(Pixel(kW / 2, kH / 2)[1], 150);
}

TEST_F(RendererSmoke, DrawCallsDoNotGrowWithThePieces) {
  Draw();
  const int before = renderer.stats().drawCalls;
  for (int i = 0; i < 400; ++i) {
    GameObject& box = GameObject::Create("box");
    box.transform().SetPosition(
        {static_cast<float>(i % 20) * 0.3f - 3.f, static_cast<float>(i / 20) * 0.3f - 3.f, 9.f});
    box.AddComponent<MeshRenderer>(Mesh::Box({0.6f, 1.f, 0.2f}), green);
  }
  Step();
  Draw();
  EXPECT_EQ(renderer.stats().drawCalls, before);
  EXPECT_GT(renderer.stats().instances, 200);
  EXPECT_GE(renderer.stats().bytesUploaded, 200 * sizeof(Mat4));  // every model matrix went up
}

TEST_F(RendererSmoke, ShaderFailuresAreOneLineNamingTheStage) {
  const char* broken =
      "#version 300 es\nprecision mediump float;\nout vec4 o;\nvoid main() {\n  o = nope;\n}\n";
  std::string error;
  EXPECT_EQ(BuildProgram(shaders::kQuadVertex, broken, "quad", error), 0u);
  EXPECT_NE(error.find("fragment shader 'quad' failed to compile: "), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  EXPECT_GT(error.size(),
            std::string("fragment shader 'quad' failed to compile: ").size());  // the log

  error.clear();
  EXPECT_EQ(BuildProgram("#version 300 es\nvoid main() { gl_Position = vec4(0.0) }\n",
                         shaders::kQuadFragment, "quad", error),
            0u);
  EXPECT_NE(error.find("vertex shader 'quad'"), std::string::npos) << error;

  error.clear();
  const unsigned ok = BuildProgram(shaders::kQuadVertex, shaders::kQuadFragment, "quad", error);
  EXPECT_NE(ok, 0u) << error;
  EXPECT_TRUE(error.empty());
}

// A stage in two pieces is one text to the driver, the head first: a variant's #define reaches
// the shared body, and without it the body is compiled as the other variant.
TEST_F(RendererSmoke, AStagesHeadAndBodyCompileAsOneText) {
  const char* body =
      "precision mediump float;\nout vec4 o;\n#ifndef VARIANT\n#error\n#endif\n"
      "void main() { o = vec4(1.0); }\n";
  std::string error;
  EXPECT_NE(BuildProgram(shaders::kQuadVertex, {"#version 300 es\n#define VARIANT\n", body},
                         "two pieces", error),
            0u)
      << error;
  EXPECT_EQ(BuildProgram(shaders::kQuadVertex, {"#version 300 es\n", body}, "two pieces", error),
            0u);
  EXPECT_NE(error.find("fragment shader 'two pieces' failed to compile"), std::string::npos)
      << error;
}

}  // namespace
}  // namespace engine::gfx
