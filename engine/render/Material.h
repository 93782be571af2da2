// Material: how a surface is drawn — a main colour, named colour and float properties (such as the
// text outline's "_OutlineColor"), a texture with its scroll offset, a glow amount and the
// instancing switch. Materials are shared (engine::Shared): every renderer holding the same
// material draws with it, so recolouring it recolours all of them at once.
//
// Every change that alters a value bumps version(); the renderer compares versions to upload only
// the materials that changed since the last frame. Writing the value a material already has is not
// a change (tweens write every frame, often the same value).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Shared.h"
#include "engine/math/Math.h"

namespace engine {

class Material {
 public:
  // The property name of the main colour: SetColor("_Color", c) is SetColor(c).
  static constexpr std::string_view kMainColor = "_Color";

  explicit Material(std::string name = "Material", const Color& color = Color::White());
  static Shared<Material> Create(std::string name, const Color& color = Color::White());

  // A new material with every value of this one (a fresh id and version history), named
  // "<name> (Instance)" so that it is recognisable in traces.
  Shared<Material> Clone() const;
  // Takes every value of source as Clone would (the name too), keeping its own id; counts as a
  // change. Reuses this material's memory, so refreshing a copy allocates nothing once it has
  // held the values once.
  void CopyFrom(const Material& source);

  // Process-unique, never reused; a stable batch key and sort key for the renderer.
  std::uint64_t id() const { return id_; }
  std::uint64_t version() const { return version_; }

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // Which shader program draws it ("lit", "unlit", "text", "sprite", "background", ...); the
  // renderer maps names to programs and falls back to "lit".
  const std::string& shader() const { return shader_; }
  void SetShader(std::string shader);

  Color color() const { return color_; }
  void SetColor(const Color& c);

  // Named colour properties. GetColor of a property never set gives (0, 0, 0, 0).
  void SetColor(std::string_view property, const Color& c);
  Color GetColor(std::string_view property) const;
  bool HasProperty(std::string_view property) const;
  // Named float properties. GetFloat of a property never set gives 0.
  void SetFloat(std::string_view property, float value);
  float GetFloat(std::string_view property) const;
  const std::vector<std::pair<std::string, Color>>& colorProperties() const { return colors_; }
  const std::vector<std::pair<std::string, float>>& floatProperties() const { return floats_; }

  // Draw every renderer of this material and mesh in one instanced call.
  bool enableInstancing() const { return enableInstancing_; }
  void SetEnableInstancing(bool on);
  // Blend with what is behind (needed for alpha below 1); off draws opaque.
  bool transparent() const { return transparent_; }
  void SetTransparent(bool on);

  // Name of the texture the renderer samples (empty: none) and its scroll, in texture repeats.
  const std::string& mainTexture() const { return mainTexture_; }
  void SetMainTexture(std::string texture);
  Vec2 mainTextureOffset() const { return mainTextureOffset_; }
  void SetMainTextureOffset(const Vec2& offset);
  Vec2 mainTextureScale() const { return mainTextureScale_; }
  void SetMainTextureScale(const Vec2& scale);

  // Light the surface gives off by itself, added to the lit colour: emission colour x intensity.
  Color emissionColor() const { return emissionColor_; }
  void SetEmissionColor(const Color& c);
  float emission() const { return emission_; }
  void SetEmission(float intensity);

 private:
  // Copies only through Clone, so that no two materials share an id.
  Material(const Material&) = default;
  Material& operator=(const Material&) = delete;
  void Changed() { ++version_; }

  std::uint64_t id_;
  std::uint64_t version_ = 1;
  std::string name_;
  std::string shader_ = "lit";
  Color color_;
  std::vector<std::pair<std::string, Color>> colors_;
  std::vector<std::pair<std::string, float>> floats_;
  bool enableInstancing_ = false;
  bool transparent_ = false;
  std::string mainTexture_;
  Vec2 mainTextureOffset_{0.f};
  Vec2 mainTextureScale_{1.f};
  Color emissionColor_ = Color::Black();
  float emission_ = 0.f;
};

}  // namespace engine
