#include "engine/services/PrefsFormat.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

using Json = nlohmann::json;

constexpr const char* kFormatName = "prismhop-prefs";
constexpr int kFirstVersion = 1;  // no checksum

std::string Dump(const Json& j) {
  // Replace, not throw, on bad UTF-8: a save must never abort the game.
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string Hex8(std::uint32_t v) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out(8, '0');
  for (int i = 7; i >= 0; --i, v >>= 4) out[static_cast<std::size_t>(i)] = kDigits[v & 0xfu];
  return out;
}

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
  doc["crc32"] = Hex8(Crc32(Dump(jvalues)));
  doc["values"] = std::move(jvalues);
  return Dump(doc) + "\n";
}

std::uint32_t PrefsFormat::Crc32(std::string_view bytes) {
  std::uint32_t crc = 0xffffffffu;
  for (const char c : bytes) {
    crc ^= static_cast<unsigned char>(c);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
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
  const auto version = doc.find("version");
  if (version == doc.end() || !version->is_number_integer() ||
      (*version != kVersion && *version != kFirstVersion)) {
    error = "unknown version";
    return false;
  }
  if (!doc.contains("values") || !doc["values"].is_object()) {
    error = "no values";
    return false;
  }
  if (*version != kFirstVersion) {
    // Parsing and writing again gives back the bytes the checksum was made of: the writer dumps
    // the same kinds of numbers and strings the parser reads.
    const auto crc = doc.find("crc32");
    if (crc == doc.end() || !crc->is_string() ||
        crc->get_ref<const std::string&>() != Hex8(Crc32(Dump(doc["values"])))) {
      error = "checksum mismatch (damaged)";
      return false;
    }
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
