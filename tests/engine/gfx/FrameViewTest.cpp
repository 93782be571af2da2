// What a frame would draw, checked without GL: the frame view of a small scene — a camera, boxes
// and a ball of two materials, a glass pane, a trail, a sprite, a world caption, a HUD image and a
// HUD label — its passes, its mesh batches and what they leave out, its HUD quads and background.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/gfx/FrameView.h"
#include "engine/gfx/FrameViewBuilder.h"
#include "engine/gfx/Pipeline.h"
#include "engine/gfx/QuadLayout.h"
#include "engine/render/BackgroundGradient.h"
#include "engine/render/Camera.h"
#include "engine/render/Fog.h"
#include "engine/render/Image.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RectTransform.h"
#include "engine/render/RibbonTrail.h"
#include "engine/render/Shadow.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextLabel.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "support/WorldFixture.h"

namespace engine::gfx {
namespace {

constexpr int kW = 90, kH = 160;
const Color kSky{0.2f, 0.3f, 0.5f, 1.f};
const Color kImageColor{1.f, 0.5f, 0.f, 1.f};

class FrameViewTest : public testing::WorldFixture {
 protected:
  void SetUp() override {
    world().screen().SetSize(kW, kH);
    // HUD units are pixels here, so the expected rectangles read as pixels.
    frames.SetUiReferenceSize({static_cast<float>(kW), static_cast<float>(kH)});
    camera = &GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    auto* cam = camera->AddComponent<Camera>();
    cam->SetScreenSize(kW, kH);
    cam->SetBackgroundColor(kSky);

    red = Material::Create("red", {1.f, 0.f, 0.f, 1.f});
    glass = Material::Create("glass", {0.5f, 0.8f, 1.f, 0.4f});
    glass->SetTransparent(true);
    for (int i = 0; i < 3; ++i)
      boxes.push_back(AddMesh(Mesh::Box(Vec3(0.5f)), red, static_cast<float>(i) - 1.f));
    ball = AddMesh(Mesh::Sphere(0.3f), red, 0.f, 1.f);
    pane = AddMesh(Mesh::Box({2.f, 2.f, 0.1f}), glass, 0.f, 0.f, 4.f);

    BuildTrail();
    GameObject& sprite = GameObject::Create("Sparkle");
    sprite.transform().SetPosition({1.f, -1.f, 6.f});
    sprite.AddComponent<SpriteRenderer>()->SetSharedMaterial(Material::Create("sprite"));
    caption = &GameObject::Create("Caption");
    caption->transform().SetPosition({0.f, 1.5f, 6.f});
    caption->AddComponent<TextLabel>("+1")->SetFontSize(0.5f);
    BuildHud();
  }

  GameObject* AddMesh(const Mesh& mesh, const engine::Shared<Material>& m, float x, float y = 0.f,
                      float z = 6.f) {
    GameObject& g = GameObject::Create("piece");
    g.transform().SetPosition({x, y, z});
    g.AddComponent<MeshRenderer>(mesh, m);
    return &g;
  }

  // A trail swept across the view over a few frames, so that it has points to draw.
  void BuildTrail() {
    trail = &GameObject::Create("Trail");
    trail->transform().SetPosition({-1.f, -1.f, 6.f});
    trail->AddComponent<RibbonTrail>()->SetMinVertexDistance(0.01f);
    for (int i = 1; i <= 6; ++i) {
      trail->transform().SetPosition({-1.f + 0.2f * static_cast<float>(i), -1.f, 6.f});
      Step();
    }
  }

  void BuildHud() {
    hud = &GameObject::Create("HUD");
    auto* root = hud->AddComponent<RectTransform>();
    root->SetAnchors({0.f, 0.f}, {1.f, 1.f});
    root->SetSizeDelta({0.f, 0.f});
    badge = AddHudElement("Badge", {2.f, 2.f}, {20.f, 20.f});
    badge->AddComponent<Image>()->SetColor(kImageColor);
    title = AddHudElement("Title", {10.f, 100.f}, {60.f, 20.f});
    auto* text = title->AddComponent<TextLabel>("Hi", true);
    text->SetFontSize(12.f);
  }

  // A HUD element with its bottom-left corner at position (pixels from the bottom-left).
  GameObject* AddHudElement(const char* name, const Vec2& position, const Vec2& size) {
    GameObject& g = GameObject::Create(name, &hud->transform());
    auto* rect = g.AddComponent<RectTransform>();
    rect->SetAnchors({0.f, 0.f}, {0.f, 0.f});
    rect->SetPivot({0.f, 0.f});
    rect->SetAnchoredPosition(position);
    rect->SetSizeDelta(size);
    return &g;
  }

  const FrameView& Build() { return frames.Build(world(), kW, kH); }

  // A round sprite after the plain sparkle: the world effects' second run.
  void AddRoundSprite() {
    GameObject& dot = GameObject::Create("Dot");
    dot.transform().SetPosition({-1.f, 1.f, 6.f});
    auto* sprite = dot.AddComponent<SpriteRenderer>();
    sprite->SetSharedMaterial(Material::Create("dot"));
    sprite->SetSprite("circle");
  }

  static const MeshRenderer* RendererOf(const GameObject* g) {
    return g->GetComponent<MeshRenderer>();
  }
  // Every renderer the frame draws, over all its batches.
  static std::vector<const MeshRenderer*> Drawn(const FrameView& view) {
    std::vector<const MeshRenderer*> out;
    for (const MeshDraw& d : view.meshDraws)
      out.insert(out.end(), d.renderers.begin(), d.renderers.end());
    return out;
  }
  static bool IsDrawn(const FrameView& view, const MeshRenderer* r) {
    const std::vector<const MeshRenderer*> drawn = Drawn(view);
    return std::find(drawn.begin(), drawn.end(), r) != drawn.end();
  }

  FrameViewBuilder frames;
  engine::Shared<Material> red, glass;
  GameObject *camera = nullptr, *ball = nullptr, *pane = nullptr, *trail = nullptr,
             *caption = nullptr, *hud = nullptr, *badge = nullptr, *title = nullptr;
  std::vector<GameObject*> boxes;
};

TEST_F(FrameViewTest, PassesRunInOrderAndOnlyWhenTheyHaveSomethingToDraw) {
  using P = RenderPass;
  const struct {
    const char* name;
    std::function<std::vector<GameObject*>()> switchedOff;
    std::vector<RenderPass> passes;
  } cases[] = {
      {"everything",
       [] { return std::vector<GameObject*>{}; },
       {P::Background, P::Meshes, P::Trails, P::WorldEffects, P::WorldLabels, P::Screen}},
      {"no camera: the scene goes, the HUD stays",
       [this] { return std::vector<GameObject*>{camera}; },
       {P::Background, P::Screen}},
      {"no HUD",
       [this] { return std::vector<GameObject*>{hud}; },
       {P::Background, P::Meshes, P::Trails, P::WorldEffects, P::WorldLabels}},
      {"no meshes, no caption",
       [this] {
         std::vector<GameObject*> off = boxes;
         off.insert(off.end(), {ball, pane, caption});
         return off;
       },
       {P::Background, P::Trails, P::WorldEffects, P::Screen}},
      // Last: a trail switched back on starts empty.
      {"no trail",
       [this] { return std::vector<GameObject*>{trail}; },
       {P::Background, P::Meshes, P::WorldEffects, P::WorldLabels, P::Screen}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<GameObject*> off = c.switchedOff();
    for (GameObject* g : off) g->SetActive(false);
    EXPECT_EQ(Build().passes, c.passes);
    for (GameObject* g : off) g->SetActive(true);
  }
}

TEST_F(FrameViewTest, TheWarmUpCoversEveryPipelineAFrameDrawsWith) {
  camera->AddComponent<BackgroundGradient>();
  AddRoundSprite();
  GameObject& disc = GameObject::Create("disc");
  disc.transform().SetPosition({0.f, -1.f, 6.f});
  disc.AddComponent<MeshRenderer>(Mesh::Disc(0.5f), red);
  const FrameView& view = Build();
  // This scene draws with every pipeline there is (the glass pane with the transparent one, the
  // flat disc with the one for both sides, the plain sprite and the badge with the plain ones)...
  EXPECT_EQ(PipelinesOf(view), PipelineSet::All());
  // ...and the renderer's warm-up frame draws with each of them before the first frame.
  EXPECT_TRUE(PipelinesOf(WarmUpView()).Covers(PipelinesOf(view)));
  for (const MeshDraw& d : view.meshDraws) {
    EXPECT_EQ(d.instanceCount, d.renderers.size());
    EXPECT_EQ(d.materialId, d.material->id());
    EXPECT_EQ(d.materialVersion, d.material->version());
  }
}

TEST_F(FrameViewTest, PlainQuadsDrawInRunsOfTheirOwnInTheirPlace) {
  // The plain sparkle, then a round one; the plain badge, the label, then a plain full-screen fade.
  AddRoundSprite();
  GameObject* fade =
      AddHudElement("Fade", {0.f, 0.f}, {static_cast<float>(kW), static_cast<float>(kH)});
  fade->AddComponent<Image>()->SetColor({0.f, 0.f, 0.f, 0.5f});
  const FrameView& view = Build();
  const std::vector<QuadRun> effects = {{{0, 1}, true}, {{1, 1}, false}};
  EXPECT_EQ(view.worldEffectRuns, effects);
  ASSERT_EQ(view.worldLabelRuns.size(), 1u);  // text
  EXPECT_EQ(view.worldLabelRuns[0].quads, view.worldLabels);
  EXPECT_FALSE(view.worldLabelRuns[0].plain);
  const std::size_t first = view.screenQuads.first;
  const std::vector<QuadRun> screen = {
      {{first, 1}, true}, {{first + 1, 2}, false}, {{first + 3, 1}, true}};
  EXPECT_EQ(view.screenRuns, screen);

  // Past the most runs a pass has, the last one takes the rest with the full program.
  for (int i = 0; i < 4; ++i) {
    AddHudElement("Dot", {1.f, 1.f}, {4.f, 4.f})->AddComponent<Image>()->SetSprite("circle");
    AddHudElement("Bar", {1.f, 1.f}, {4.f, 4.f})->AddComponent<Image>();
  }
  const FrameView& busy = Build();
  ASSERT_EQ(busy.screenRuns.size(), FrameView::kMaxQuadRuns);
  EXPECT_FALSE(busy.screenRuns.back().plain);
  EXPECT_EQ(busy.screenRuns.back().quads.end(), busy.screenQuads.end());
}

TEST_F(FrameViewTest, MeshesAreOneDrawPerMeshAndMaterialOpaqueFirst) {
  const FrameView& view = Build();
  ASSERT_TRUE(view.hasCamera);
  ASSERT_EQ(view.meshDraws.size(), 3u);  // the red boxes, the red ball, the glass pane
  const MeshDraw& boxDraw = view.meshDraws[0];
  EXPECT_EQ(boxDraw.material, red.get());
  EXPECT_EQ(boxDraw.mesh->kind, MeshKind::Box);
  ASSERT_EQ(boxDraw.renderers.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(boxDraw.renderers[i], RendererOf(boxes[i])) << i;
  EXPECT_EQ(view.meshDraws[1].material, red.get());
  EXPECT_EQ(view.meshDraws[1].mesh->kind, MeshKind::Sphere);

  const MeshDraw& paneDraw = view.meshDraws[2];
  EXPECT_EQ(paneDraw.material, glass.get());
  EXPECT_TRUE(paneDraw.transparent);
  // Opaque solids leave their back faces out; see-through ones are drawn whole.
  EXPECT_TRUE(boxDraw.closed);
  EXPECT_TRUE(view.meshDraws[1].closed);
  EXPECT_FALSE(paneDraw.closed);
  EXPECT_FLOAT_EQ(paneDraw.color.w, 0.4f);          // glass keeps its alpha...
  EXPECT_FLOAT_EQ(view.meshDraws[0].color.w, 1.f);  // ...opaque draws never blend

  // One model matrix per renderer, each draw's at its own offset.
  ASSERT_EQ(view.instances.size(), 5u);
  EXPECT_EQ(paneDraw.firstInstance, 4u);
  EXPECT_EQ(view.instances[paneDraw.firstInstance], pane->transform().localToWorldMatrix());
  EXPECT_EQ(view.instances[1], boxes[1]->transform().localToWorldMatrix());

  // A mirrored box turns its batch's faces inside out: that batch is drawn whole.
  boxes[2]->transform().SetLocalScale({-1.f, 1.f, 1.f});
  EXPECT_FALSE(Build().meshDraws[0].closed);
}

TEST_F(FrameViewTest, RenderersThatCannotBeSeenAreLeftOut) {
  const struct {
    const char* name;
    std::function<void(GameObject&)> hide;
  } cases[] = {
      {"hidden renderer", [](GameObject& g) { g.GetComponent<MeshRenderer>()->SetVisible(false); }},
      {"inactive object", [](GameObject& g) { g.SetActive(false); }},
      {"behind the camera",
       [](GameObject& g) {
         g.transform().SetPosition({0.f, 0.f, -6.f});
       }},
      {"far outside the view",
       [](GameObject& g) {
         g.transform().SetPosition({40.f, 0.f, 6.f});
       }},
      {"on a layer the camera does not draw",
       [this](GameObject& g) {
         g.SetLayer(5);
         camera->GetComponent<Camera>()->SetCullingMask(~(1u << 5));
       }},
      {"no material",
       [](GameObject& g) { g.GetComponent<MeshRenderer>()->SetSharedMaterial(nullptr); }},
      {"destroyed this frame", [this](GameObject& g) { world().scenes().Destroy(g); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* extra = AddMesh(Mesh::Box(Vec3(0.5f)), red, 0.5f, 1.f);
    EXPECT_TRUE(IsDrawn(Build(), RendererOf(extra)));
    c.hide(*extra);
    const FrameView& view = Build();
    EXPECT_FALSE(IsDrawn(view, RendererOf(extra)));
    EXPECT_EQ(view.meshDraws.front().renderers.size(), 3u);  // the boxes that were there
    extra->SetActive(false);
    camera->GetComponent<Camera>()->SetCullingMask(~0u);
  }
}

TEST_F(FrameViewTest, HudQuadsCoverTheirRectanglesInCreationOrder) {
  badge->AddComponent<Shadow>()->SetEffectDistance({3.f, -1.f});
  const FrameView& view = Build();
  const std::span<const QuadInstance> hudQuads = view.QuadsOf(view.screenQuads);
  ASSERT_EQ(hudQuads.size(), 4u);  // the badge's shadow, the badge, the label's two glyphs

  const QuadInstance& shadow = hudQuads[0];
  const QuadInstance& image = hudQuads[1];
  EXPECT_EQ(image.Extent(), Rect(2.f, 2.f, 20.f, 20.f));
  EXPECT_EQ(image.color, Vec4(kImageColor.r, kImageColor.g, kImageColor.b, 1.f));
  EXPECT_EQ(image.shape(), QuadShape::Rect);
  EXPECT_EQ(shadow.Extent(), Rect(5.f, 1.f, 20.f, 20.f));  // drawn first, so it lies beneath
  EXPECT_FLOAT_EQ(shadow.color.w, 0.5f);

  const Rect box(10.f, 100.f, 60.f, 20.f);
  for (std::size_t i = 2; i < 4; ++i) {
    const Rect glyph = hudQuads[i].Extent();
    EXPECT_EQ(hudQuads[i].shape(), QuadShape::Text) << i;
    EXPECT_TRUE(box.Contains(glyph.min()) && box.Contains(glyph.max())) << i;
  }
  EXPECT_LT(hudQuads[2].center.x, hudQuads[3].center.x);  // "H" before "i"
  // The HUD is laid out in the viewport's pixels.
  const Vec4 corner = view.screenProjection * Vec4(kW, kH, 0.f, 1.f);
  EXPECT_NEAR(corner.x, 1.f, 1e-5f);
  EXPECT_NEAR(corner.y, 1.f, 1e-5f);
}

// The colour cues' look: a sprite whose material names an outline colour lies inside a band of it,
// the band a share of the sprite's shorter side; a sprite without one is left as it was.
TEST_F(FrameViewTest, ASpriteWhoseMaterialNamesAnOutlineLiesInsideABandOfIt) {
  auto edged = Material::Create("edged");
  edged->SetColor("_OutlineColor", {0.f, 0.f, 0.1f, 1.f});
  edged->SetFloat("_OutlineWidth", 0.25f);
  GameObject& cue = GameObject::Create("Cue");
  cue.transform().SetPosition({0.f, 1.f, 6.f});
  auto* sprite = cue.AddComponent<SpriteRenderer>();
  sprite->SetSharedMaterial(edged);
  sprite->SetSprite("cue_triangle");
  sprite->SetSize({0.8f, 1.2f});

  const FrameView& view = Build();
  const std::span<const QuadInstance> quads = view.QuadsOf(view.worldEffects);
  ASSERT_EQ(quads.size(), 2u);  // the sparkle, then the cue
  EXPECT_EQ(quads[0].outline, Vec4(0.f));
  EXPECT_EQ(quads[0].texRect, Vec4(0.f));
  const QuadInstance& q = quads[1];
  EXPECT_EQ(q.shape(), kCueTriangleShape);
  EXPECT_EQ(q.outline, Vec4(0.f, 0.f, 0.1f, 1.f));
  // A band of 0.25 x 0.8 on every side: the quad grows by it and the shape keeps its size.
  EXPECT_NEAR(glm::length(q.axisX), 1.2f, 1e-5f);
  EXPECT_NEAR(glm::length(q.axisY), 1.6f, 1e-5f);
  EXPECT_NEAR(q.texRect.x, 0.2f / 1.2f, 1e-6f);
  EXPECT_FALSE(q.plain());
}

TEST_F(FrameViewTest, SwitchedBackOnThingsDrawInTheirCreationPlace) {
  // A second image after the label: images and labels share one creation order on the HUD.
  GameObject* late = AddHudElement("Late", {40.f, 2.f}, {10.f, 10.f});
  late->AddComponent<Image>();
  const auto hudXs = [&] {
    const FrameView& view = Build();
    std::vector<float> xs;
    for (const QuadInstance& q : view.QuadsOf(view.screenQuads)) xs.push_back(q.Extent().x);
    return xs;
  };
  const std::vector<float> before = hudXs();
  ASSERT_EQ(before.size(), 4u);
  EXPECT_FLOAT_EQ(before.front(), 2.f);  // the badge, then the label's glyphs, then the late image
  EXPECT_FLOAT_EQ(before.back(), 40.f);

  badge->GetComponent<Image>()->SetEnabled(false);
  boxes[0]->GetComponent<MeshRenderer>()->SetVisible(false);
  EXPECT_EQ(hudXs().size(), 3u);
  badge->GetComponent<Image>()->SetEnabled(true);
  boxes[0]->GetComponent<MeshRenderer>()->SetVisible(true);

  EXPECT_EQ(hudXs(), before);
  const auto boxRenderers = Build().meshDraws.front().renderers;
  ASSERT_EQ(boxRenderers.size(), 3u);
  EXPECT_EQ(boxRenderers[0], RendererOf(boxes[0]));
}

TEST_F(FrameViewTest, BackgroundLightAndFogComeFromTheScene) {
  EXPECT_EQ(Build().background.clear, kSky);
  EXPECT_FALSE(Build().background.gradient);

  auto* gradient = camera->AddComponent<BackgroundGradient>();
  gradient->SetTopColor({1.f, 0.f, 0.f, 1.f});
  gradient->SetBottomColor({0.f, 0.f, 1.f, 1.f});
  GameObject& sun = GameObject::Create("Sun");
  sun.transform().SetEulerAngles({90.f, 0.f, 0.f});  // shining straight down
  sun.AddComponent<Light>()->SetIntensity(2.f);
  auto* fog = sun.AddComponent<Fog>();
  fog->SetStartDistance(5.f);
  fog->SetEndDistance(20.f);
  fog->Refresh();

  const FrameView& view = Build();
  EXPECT_TRUE(view.background.gradient);
  EXPECT_EQ(view.background.top, Color(1.f, 0.f, 0.f, 1.f));
  EXPECT_EQ(view.background.bottom, Color(0.f, 0.f, 1.f, 1.f));
  EXPECT_NEAR(view.light.toLight.y, 1.f, 1e-5f);
  EXPECT_EQ(view.light.color, Vec3(2.f));
  EXPECT_TRUE(view.fog.on);
  EXPECT_EQ(view.fog.params, Vec4(5.f, 20.f, fog->density(), 1.f));

  camera->SetActive(false);  // without a camera the clear is black
  EXPECT_EQ(Build().background.clear, Color::Black());
  EXPECT_FALSE(Build().hasCamera);
}

}  // namespace
}  // namespace engine::gfx
