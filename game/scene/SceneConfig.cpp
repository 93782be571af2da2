/*
 * Turns the compiled-in JSON text into a SceneConfig. Parse starts from a config holding the
 * defaults, walks the document section by section, and lets the Read overloads overwrite just
 * those fields whose value is present and of the right type. Partial data therefore still gives a
 * complete config. Authored runs Parse on the first call and hands out that one shared result
 * afterwards.
 */
#include "game/scene/SceneConfig.h"

#include "engine/core/World.h"
#include "engine/json/Json.h"
#include "engine/services/Services.h"
#include "game/scene/SceneData.h"

namespace game {

namespace {

using engine::json::Value;

// A number as a float: an int converts directly, as it always has, not through a double.
float ToFloat(const Value& v) {
  return v.isInt() ? static_cast<float>(v.asInt()) : static_cast<float>(v.asDouble());
}

// A missing key or a value of the wrong type leaves out as it was, so the caller must have set the
// default beforehand. The other overloads keep the same rule.
void Read(const Value& obj, const char* key, float& out) {
  if (const Value* v = obj.Find(key); v && v->isNumber()) out = ToFloat(*v);
}
void Read(const Value& obj, const char* key, bool& out) {
  if (const Value* v = obj.Find(key); v && v->isBool()) out = v->asBool();
}
// All or nothing: the length must be exactly n and each item is checked before the first write. A
// fogColor of three numbers returns false, and the default colour stays whole.
bool ReadFloats(const Value& obj, const char* key, float* out, std::size_t n) {
  const Value* v = obj.Find(key);
  if (!v || !v->isArray() || v->asArray().size() != n) return false;
  for (const Value& item : v->asArray()) {
    if (!item.isNumber()) return false;
  }
  for (std::size_t i = 0; i < n; ++i) out[i] = ToFloat(v->asArray()[i]);
  return true;
}
void Read(const Value& obj, const char* key, engine::Color& out) {
  float c[4];
  if (ReadFloats(obj, key, c, 4)) out = {c[0], c[1], c[2], c[3]};
}
void Read(const Value& obj, const char* key, engine::Vec3& out) {
  float v[3];
  if (ReadFloats(obj, key, v, 3)) out = {v[0], v[1], v[2]};
}

OvColor ReadPalette(const Value& p) {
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

// The object at key, or an empty one.
const Value& Section(const Value& doc, const char* key) {
  // Static, because the function returns a reference that has to outlive the call. Reads from the
  // empty object find no keys, so an absent section keeps its defaults.
  static const Value kEmpty = Value::Object();
  const Value* v = doc.Find(key);
  return v && v->isObject() ? *v : kEmpty;
}

}  // namespace

SceneConfig SceneConfig::Parse(std::string_view text, std::string& error) {
  SceneConfig c;
  Value doc;
  std::string parseError;
  // Tested before any Read, so a failure returns untouched defaults. Valid JSON whose top level is
  // an array fails here too.
  if (!engine::json::Parse(text, doc, parseError) || !doc.isObject()) {
    error = "the authored scene data is not a JSON object";
    return c;
  }
  const Value& track = Section(doc, "track");
  Read(track, "sizeBlock", c.sizeBlock);
  Read(track, "deltaBetweenBlocks", c.deltaBetweenBlocks);
  const Value& run = Section(doc, "run");
  Read(run, "doGameOver", c.doGameOver);
  Read(run, "timeToMaxSpeed", c.timeToMaxSpeed);
  Read(run, "rotationCameraNormal", c.rotationCameraNormal);
  Read(run, "rotationCameraSpeed", c.rotationCameraSpeed);
  Read(run, "posYCameraNormal", c.posYCameraNormal);
  Read(run, "posYCameraSpeed", c.posYCameraSpeed);
  const Value& camera = Section(doc, "camera");
  Read(camera, "position", c.cameraPosition);
  Read(camera, "pitch", c.cameraPitch);
  Read(camera, "fieldOfView", c.fieldOfView);
  Read(camera, "minimumAspect", c.cameraMinimumAspect);
  Read(camera, "near", c.nearClip);
  Read(camera, "far", c.farClip);
  const Value& fog = Section(doc, "fog");
  Read(fog, "start", c.fogStart);
  Read(fog, "end", c.fogEnd);
  Read(Section(doc, "environment"), "fogColor", c.fogColor);
  if (const Value* palettes = doc.Find("palettes"); palettes && palettes->isArray()) {
    for (const Value& p : palettes->asArray()) {
      // Skipping comes before both push_backs, so palettes and paletteNames share indices: from
      // [A, 5, B], B is at 1 in both.
      if (!p.isObject()) continue;
      c.palettes.push_back(ReadPalette(p));
      const Value* name = p.Find("name");
      // An unnamed palette still adds an empty name, to keep the two lists the same length.
      c.paletteNames.push_back(name ? name->asString() : std::string());
    }
  }
  return c;
}

const SceneConfig& SceneConfig::Authored() {
  static const SceneConfig config = [] {
    std::string error;
    SceneConfig c = Parse(AuthoredSceneJson(), error);
    // The first call may come before a World exists; then there is no log to write to and the
    // defaults are returned silently.
    if (!error.empty() && engine::World::Exists())
      engine::World::Current().services().log().Error("scene data: " + error);
    return c;
  }();
  return config;
}

}  // namespace game
