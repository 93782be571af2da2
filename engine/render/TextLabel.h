// TextLabel: a line (or lines, split at '\n') of text, either standing in the 3D world at its
// object's transform or laid out on the screen by the object's RectTransform (screenSpace).
//
// The alpha is the colour's alpha and is stored as given, even outside 0..1 (fades compute values
// past the ends); the renderer clamps when it draws.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Shared.h"
#include "engine/math/Math.h"
#include "engine/render/Material.h"
#include "engine/render/RenderLists.h"
#include "engine/scene/Component.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };
enum class TextVerticalAlignment { Top, Middle, Bottom };

class TextLabel : public Component {
  PRISMHOP_COMPONENT(TextLabel, Component);

 public:
  // Room the text has from the start, so that a label whose text keeps changing (a score, a
  // floating "+3") does not allocate as it does; a longer text makes the room grow once.
  static constexpr std::size_t kTextRoom = 31;

  TextLabel() { text_.reserve(kTextRoom); }
  explicit TextLabel(std::string text, bool screenSpace = false)
      : text_(std::move(text)), screenSpace_(screenSpace) {
    text_.reserve(kTextRoom);
  }

  const std::string& text() const { return text_; }
  // Copies into the label's own room.
  void SetText(std::string_view text) { text_.assign(text); }

  Color color() const { return color_; }
  void SetColor(const Color& c) { color_ = c; }
  float alpha() const { return color_.a; }
  void SetAlpha(float a) { color_.a = a; }

  // Screen labels: UI units of the RectTransform layout. World labels: world units per line.
  float fontSize() const { return fontSize_; }
  void SetFontSize(float size) { fontSize_ = size; }
  // Name of the font in the font atlas; empty uses the game's default font.
  const std::string& font() const { return font_; }
  void SetFont(std::string font) { font_ = std::move(font); }
  TextAlignment alignment() const { return alignment_; }
  void SetAlignment(TextAlignment a) { alignment_ = a; }
  TextVerticalAlignment verticalAlignment() const { return verticalAlignment_; }
  void SetVerticalAlignment(TextVerticalAlignment a) { verticalAlignment_ = a; }
  // Line spacing as a multiple of the font size.
  float lineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float spacing) { lineSpacing_ = spacing; }

  // Shared text material: carries the outline ("_OutlineColor", "_OutlineWidth"); null draws plain.
  const Shared<Material>& sharedMaterial() const { return material_; }
  void SetSharedMaterial(Shared<Material> m) { material_ = std::move(m); }

  // Culling on: the renderer skips the label when its bounds are off-screen. Off: always drawn.
  bool cullingEnabled() const { return cullingEnabled_; }
  void SetCullingEnabled(bool on) { cullingEnabled_ = on; }

  // On the screen (placed by the object's RectTransform) rather than in the world.
  bool screenSpace() const { return screenSpace_; }
  void SetScreenSpace(bool on) { screenSpace_ = on; }

  // A world label that would reach past an edge of the screen is drawn shifted inwards, whole,
  // instead of being cut (a floating score over a tile in an outer lane).
  bool keepOnScreen() const { return keepOnScreen_; }
  void SetKeepOnScreen(bool on) { keepOnScreen_ = on; }

  // Drawn from its render list while live (see RenderLists).
  void OnEnable() override { RenderLists::Current().textLabels.Add(*this); }
  void OnDisable() override { RenderLists::Current().textLabels.Remove(*this); }

 private:
  RenderListSeat<TextLabel> seat_;
  std::string text_;
  Color color_ = Color::White();
  float fontSize_ = 1.f;
  std::string font_;
  TextAlignment alignment_ = TextAlignment::Center;
  TextVerticalAlignment verticalAlignment_ = TextVerticalAlignment::Middle;
  float lineSpacing_ = 1.f;
  Shared<Material> material_;
  bool cullingEnabled_ = true;
  bool screenSpace_ = false;
  bool keepOnScreen_ = false;
};

}  // namespace engine
