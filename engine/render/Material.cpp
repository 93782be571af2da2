/*
 * Implements the material's change tracking, its named properties and its two ways of copying.
 * Each setter returns early when the value is already held and otherwise stores it and calls
 * Changed, so the version moves only on a real difference. Clone makes a new material with its own
 * id, while CopyFrom overwrites an existing one and keeps its id. Named properties live in small
 * vectors of pairs searched by name.
 */
#include "engine/render/Material.h"

#include <algorithm>

namespace engine {

namespace {
// Advanced by the constructor and by Clone, the two places that hand out ids.
std::uint64_t gNextMaterialId = 1;

template <class T>
auto FindProperty(std::vector<std::pair<std::string, T>>& list, std::string_view name) {
  // A linear search; the iterator holds only until the next insertion, so the setters use it at
  // once.
  return std::find_if(list.begin(), list.end(), [name](const auto& p) { return p.first == name; });
}
template <class T>
auto FindProperty(const std::vector<std::pair<std::string, T>>& list, std::string_view name) {
  return std::find_if(list.begin(), list.end(), [name](const auto& p) { return p.first == name; });
}
}  // namespace

Material::Material(std::string name, const Color& color)
    : id_(gNextMaterialId++), name_(std::move(name)), color_(color) {}

Shared<Material> Material::Create(std::string name, const Color& color) {
  return MakeShared<Material>(std::move(name), color);
}

Shared<Material> Material::Clone() const {
  // The private copy constructor also copies id and version, so both are replaced before the copy
  // is returned.
  Shared<Material> copy(new Material(*this));
  copy->id_ = gNextMaterialId++;
  copy->version_ = 1;
  copy->name_ = name_ + " (Instance)";
  return copy;
}

void Material::CopyFrom(const Material& source) {
  // Copying from itself would add another suffix to the name and assign the vectors from their own
  // ranges, which the standard library does not allow.
  if (&source == this) return;
  // Fields are listed by hand here, so a new member must be added to this function, whereas Clone
  // picks it up through the copy constructor. The suffix goes on the source's name, so repeated
  // copies from one source do not pile it up.
  name_.assign(source.name_);
  name_.append(" (Instance)");
  shader_.assign(source.shader_);
  color_ = source.color_;
  colors_.assign(source.colors_.begin(), source.colors_.end());
  floats_.assign(source.floats_.begin(), source.floats_.end());
  enableInstancing_ = source.enableInstancing_;
  transparent_ = source.transparent_;
  mainTexture_.assign(source.mainTexture_);
  mainTextureOffset_ = source.mainTextureOffset_;
  mainTextureScale_ = source.mainTextureScale_;
  emissionColor_ = source.emissionColor_;
  emission_ = source.emission_;
  Changed();
}

void Material::SetShader(std::string shader) {
  if (shader == shader_) return;
  shader_ = std::move(shader);
  Changed();
}

void Material::SetColor(const Color& c) {
  if (c == color_) return;
  color_ = c;
  Changed();
}

void Material::SetColor(std::string_view property, const Color& c) {
  // The main colour never enters colors_; GetColor would not look for it there.
  if (property == kMainColor) return SetColor(c);
  auto it = FindProperty(colors_, property);
  // Adding a property counts as a change even if its value is the default GetColor already
  // returned, because HasProperty now answers differently.
  if (it == colors_.end()) {
    colors_.emplace_back(std::string(property), c);
  } else {
    if (it->second == c) return;
    it->second = c;
  }
  Changed();
}

Color Material::GetColor(std::string_view property) const {
  if (property == kMainColor) return color_;
  auto it = FindProperty(colors_, property);
  return it == colors_.end() ? Color::Clear() : it->second;
}

bool Material::HasProperty(std::string_view property) const {
  return property == kMainColor || FindProperty(colors_, property) != colors_.end() ||
         FindProperty(floats_, property) != floats_.end();
}

void Material::SetFloat(std::string_view property, float value) {
  auto it = FindProperty(floats_, property);
  if (it == floats_.end()) {
    floats_.emplace_back(std::string(property), value);
  } else {
    // NaN never equals itself, so writing it again still bumps the version.
    if (it->second == value) return;
    it->second = value;
  }
  Changed();
}

float Material::GetFloat(std::string_view property) const {
  auto it = FindProperty(floats_, property);
  // A stored 0 looks the same as a property never set; HasProperty tells them apart.
  return it == floats_.end() ? 0.f : it->second;
}

void Material::SetEnableInstancing(bool on) {
  if (on == enableInstancing_) return;
  enableInstancing_ = on;
  Changed();
}

void Material::SetTransparent(bool on) {
  if (on == transparent_) return;
  transparent_ = on;
  Changed();
}

void Material::SetMainTexture(std::string texture) {
  if (texture == mainTexture_) return;
  mainTexture_ = std::move(texture);
  Changed();
}

void Material::SetMainTextureOffset(const Vec2& offset) {
  if (offset == mainTextureOffset_) return;
  mainTextureOffset_ = offset;
  Changed();
}

void Material::SetMainTextureScale(const Vec2& scale) {
  if (scale == mainTextureScale_) return;
  mainTextureScale_ = scale;
  Changed();
}

void Material::SetEmissionColor(const Color& c) {
  if (c == emissionColor_) return;
  emissionColor_ = c;
  Changed();
}

void Material::SetEmission(float intensity) {
  if (intensity == emission_) return;
  emission_ = intensity;
  Changed();
}

}  // namespace engine
