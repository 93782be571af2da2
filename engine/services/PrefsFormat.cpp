#include "engine/services/PrefsFormat.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

using Json = nlohmann::json;

constexpr const char* kFormatName = "prismhop-prefs";

Json FloatToJson(float value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0.f ? "inf" : "-inf";
  return static_cast<double>(value);
}

bool FloatFromJson(const Json& j, float& out) {
  if (j.is_number()) {
    out = static_cast<float>(j.get<double>());
    return true;
  }
  if (j.is_string()) {
    const auto& s = j.get_ref<const std::string&>();
    if (s == "nan")
      out = std::numeric_limits<float>::quiet_NaN();
    else if (s == "inf")
      out = std::numeric_limits<float>::infinity();
    else if (s == "-inf")
      out = -std::numeric_limits<float>::infinity();
    else
      return false;
    return true;
  }
  return false;
}

bool IntFromJson(const Json& j, std::int32_t& out) {
  if (j.is_number_unsigned()) {
    const auto v = j.get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return false;
    out = static_cast<std::int32_t>(v);
    return true;
  }
  if (j.is_number_integer()) {
    const auto v = j.get<std::int64_t>();
    if (v < std::numeric_limits<std::int32_t>::min() ||
        v > std::numeric_limits<std::int32_t>::max())
      return false;
    out = static_cast<std::int32_t>(v);
    return true;
  }
  return false;
}

bool ValueFromJson(const Json& j, PrefValue& out) {
  if (!j.is_object() || j.size() != 1) return false;
  const auto it = j.begin();
  if (it.key() == "int") {
    std::int32_t v = 0;
    if (!IntFromJson(it.value(), v)) return false;
    out = v;
    return true;
  }
  if (it.key() == "float") {
    float v = 0.f;
    if (!FloatFromJson(it.value(), v)) return false;
    out = v;
    return true;
  }
  if (it.key() == "string") {
    if (!it.value().is_string()) return false;
    out = it.value().get<std::string>();
    return true;
  }
  return false;
}

}  // namespace

std::string PrefsFormat::Write(const PrefsValues& values) {
  Json jvalues = Json::object();
  for (const auto& [key, value] : values) {
    Json entry = Json::object();
    if (const auto* i = std::get_if<std::int32_t>(&value))
      entry["int"] = *i;
    else if (const auto* f = std::get_if<float>(&value))
      entry["float"] = FloatToJson(*f);
    else
      entry["string"] = std::get<std::string>(value);
    jvalues[key] = std::move(entry);
  }
  Json doc = Json::object();
  doc["format"] = kFormatName;
  doc["version"] = kVersion;
  doc["values"] = std::move(jvalues);
  // Replace, not throw, on bad UTF-8: a save must never abort the game.
  return doc.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

bool PrefsFormat::Read(std::string_view text, PrefsValues& values, std::string& error) {
  values.clear();
  // No exceptions: the web build may run without them, and damage is an expected input here.
  const Json doc = Json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded()) {
    error = "not valid JSON (cut short or damaged)";
    return false;
  }
  if (!doc.is_object() || !doc.contains("format") || doc["format"] != kFormatName) {
    error = "not a preference file";
    return false;
  }
  if (!doc.contains("version") || doc["version"] != kVersion) {
    error = "unknown version";
    return false;
  }
  if (!doc.contains("values") || !doc["values"].is_object()) {
    error = "no values";
    return false;
  }
  for (const auto& [key, jvalue] : doc["values"].items()) {
    PrefValue value;
    if (!ValueFromJson(jvalue, value)) {
      values.clear();
      error = "bad value for key \"" + key + "\"";
      return false;
    }
    values.emplace(key, std::move(value));
  }
  return true;
}

}  // namespace engine
