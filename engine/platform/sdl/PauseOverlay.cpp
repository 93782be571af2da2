#include "engine/platform/sdl/PauseOverlay.h"

#include <string>

#include "engine/core/World.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/RectTransform.h"
#include "engine/render/Shadow.h"
#include "engine/render/TextLabel.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

namespace engine {

namespace {

// Near black with a touch of blue: an outline that reads on the brightest and the darkest palette.
const Color kInk{0.03f, 0.03f, 0.08f, 1.f};

// A text line of the sign, centred across the screen with its middle y above the centre (UI units
// of the 1080 x 1920 layout the HUD uses), outlined and with a drop shadow.
void Line(SceneManager& scenes, GameObject& parent, const char* name, const std::string& text,
          float y, float fontSize, const Shared<Material>& outline) {
  GameObject& g = scenes.CreateObject(name, &parent.transform());
  auto* rect = g.AddComponent<RectTransform>();
  rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rect->SetAnchoredPosition({0.f, y});
  rect->SetSizeDelta({1000.f, fontSize * 1.4f});
  auto* label = g.AddComponent<TextLabel>();
  label->SetScreenSpace(true);
  label->SetText(text);
  label->SetFontSize(fontSize);
  label->SetColor(Color::White());
  label->SetSharedMaterial(outline);
  auto* shadow = g.AddComponent<Shadow>();
  shadow->SetEffectColor({kInk.r, kInk.g, kInk.b, 0.6f});
  shadow->SetEffectDistance(Vec2(0.04f, -0.06f) * fontSize);
}

}  // namespace

void PauseOverlay::Show(World& world) {
  if (root_) return;
  SceneManager& scenes = world.scenes();
  GameObject& root = scenes.CreateObject("PauseOverlay", nullptr);
  scenes.DontDestroyOnLoad(root);
  auto* rect = root.AddComponent<RectTransform>();
  rect->SetAnchors({0.f, 0.f}, {1.f, 1.f});
  rect->SetSizeDelta({0.f, 0.f});
  rect->SetIgnoreSafeArea(true);
  // The game stays visible under the sign, a step darker, so it is plain that it is stopped.
  auto* dim = root.AddComponent<Image>();
  dim->SetSprite("white");
  dim->SetColor({0.f, 0.f, 0.f, 0.35f});

  auto outline = MakeShared<Material>("PauseText");
  outline->SetColor("_OutlineColor", kInk);
  outline->SetFloat("_OutlineWidth", 0.5f);
  Line(scenes, root, "Title", "PAUSED", 60.f, 170.f, outline);
  Line(scenes, root, "Hint", "ESC OR P TO PLAY", -90.f, 58.f, outline);
  root_ = &root;
}

void PauseOverlay::Hide() {
  GameObject* root = root_.get();
  if (!root) return;
  // Hidden at once: the destroy itself waits for the end of the frame, and that frame must not
  // show the sign any more.
  root->SetActive(false);
  root->sceneManager().Destroy(*root);
  root_.Reset();
}

}  // namespace engine
