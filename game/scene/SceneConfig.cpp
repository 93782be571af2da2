#include "game/scene/SceneConfig.h"

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/services/Services.h"
#include "game/scene/SceneData.h"

namespace game {

namespace {

using nlohmann::json;

void Read(const json& obj, const char* key, float& out) {
  if (auto it = obj.find(key); it != obj.end() && it->is_number()) out = it->get<float>();
}
void Read(const json& obj, const char* key, bool& out) {
  if (auto it = obj.find(key); it != obj.end() && it->is_boolean()) out = it->get<bool>();
}
bool ReadFloats(const json& obj, const char* key, float* out, std::size_t n) {
  auto it = obj.find(key);
  if (it == obj.end() || !it->is_array() || it->size() != n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    if (!(*it)[i].is_number()) return false;
  }
  for (std::size_t i = 0; i < n; ++i) out[i] = (*it)[i].get<float>();
  return true;
}
void Read(const json& obj, const char* key, engine::Color& out) {
  float c[4];
  if (ReadFloats(obj, key, c, 4)) out = {c[0], c[1], c[2], c[3]};
}
void Read(const json& obj, const char* key, engine::Vec3& out) {
  float v[3];
  if (ReadFloats(obj, key, v, 3)) out = {v[0], v[1], v[2]};
}

OvColor ReadPalette(const json& p) {
  OvColor c;
  Read(p, "colorPlatform1", c.colorPlatform1);
  Read(p, "colorPlatform2", c.colorPlatform2);
  Read(p, "colorPlatform3", c.colorPlatform3);
  Read(p, "colorSpritePerfect", c.colorSpritePerfect);
  Read(p, "colorTextOutlinePlatformSwitcher", c.colorTextOutlinePlatformSwitcher);
  Read(p, "colorTextOutlineIngameSpawnedScore", c.colorTextOutlineIngameSpawnedScore);
  Read(p, "backgroundBottom", c.backgroundBottom);
  Read(p, "uiTextColor", c.uiTextColor);
  Read(p, "uiFillStartColor", c.uiFillStartColor);
  Read(p, "uiFillEndColor", c.uiFillEndColor);
  Read(p, "uiFillShadowColor", c.uiFillShadowColor);
  Read(p, "uiFillTextColor", c.uiFillTextColor);
  Read(p, "uiFillImageBackColor", c.uiFillImageBackColor);
  Read(p, "uiTutoColor", c.uiTutoColor);
  return c;
}

const json& Section(const json& doc, const char* key) {
  static const json kEmpty = json::object();
  auto it = doc.find(key);
  return it != doc.end() && it->is_object() ? *it : kEmpty;
}

}  // namespace

SceneConfig SceneConfig::Parse(std::string_view text, std::string& error) {
  SceneConfig c;
  const json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = "the authored scene data is not a JSON object";
    return c;
  }
  const json& track = Section(doc, "track");
  Read(track, "sizeBlock", c.sizeBlock);
  Read(track, "deltaBetweenBlocks", c.deltaBetweenBlocks);
  const json& run = Section(doc, "run");
  Read(run, "doGameOver", c.doGameOver);
  Read(run, "timeToMaxSpeed", c.timeToMaxSpeed);
  Read(run, "rotationCameraNormal", c.rotationCameraNormal);
  Read(run, "rotationCameraSpeed", c.rotationCameraSpeed);
  Read(run, "posYCameraNormal", c.posYCameraNormal);
  Read(run, "posYCameraSpeed", c.posYCameraSpeed);
  const json& camera = Section(doc, "camera");
  Read(camera, "position", c.cameraPosition);
  Read(camera, "pitch", c.cameraPitch);
  Read(camera, "fieldOfView", c.fieldOfView);
  Read(camera, "minimumAspect", c.cameraMinimumAspect);
  Read(camera, "near", c.nearClip);
  Read(camera, "far", c.farClip);
  const json& fog = Section(doc, "fog");
  Read(fog, "start", c.fogStart);
  Read(fog, "end", c.fogEnd);
  Read(Section(doc, "environment"), "fogColor", c.fogColor);
  if (auto it = doc.find("palettes"); it != doc.end() && it->is_array()) {
    for (const json& p : *it) {
      if (!p.is_object()) continue;
      c.palettes.push_back(ReadPalette(p));
      c.paletteNames.push_back(p.value("name", std::string()));
    }
  }
  return c;
}

const SceneConfig& SceneConfig::Authored() {
  static const SceneConfig config = [] {
    std::string error;
    SceneConfig c = Parse(AuthoredSceneJson(), error);
    if (!error.empty() && engine::World::Exists())
      engine::World::Current().services().log().Error("scene data: " + error);
    return c;
  }();
  return config;
}

}  // namespace game
