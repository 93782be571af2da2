/*
 * Turns the map of preference values into one JSON text with a checksum and back again. Write tags
 * each value with its type and puts the CRC-32 of the "values" text beside it; Read checks syntax,
 * format name, version and checksum in that order before it converts any value. A failure at any
 * step leaves the map empty and puts the reason in error.
 */
#include "engine/services/PrefsFormat.h"

#include <cmath>
#include <limits>

#include "engine/json/Json.h"

namespace engine {

namespace {

using json::Value;

constexpr const char* kFormatName = "prismhop-prefs";
constexpr int kFirstVersion = 1;  // no checksum

// Fixed width with leading zeros, as 0x1a becomes 0000001a; Read compares the checksum as a
// string, so digits and case must match exactly.
std::string Hex8(std::uint32_t v) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out(8, '0');
  for (int i = 7; i >= 0; --i, v >>= 4) out[static_cast<std::size_t>(i)] = kDigits[v & 0xfu];
  return out;
}

// JSON has no literal for NaN or the infinities, so they travel as strings that FloatFromJson
// turns back.
Value FloatToJson(float value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0.f ? "inf" : "-inf";
  return value;
}

bool FloatFromJson(const Value& j, float& out) {
  if (j.isNumber()) {
    out = static_cast<float>(j.asDouble());
    return true;
  }
  if (j.isString()) {
    const std::string& s = j.asString();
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

bool IntFromJson(const Value& j, std::int32_t& out) {
  if (!j.isInt()) return false;
  const std::int64_t v = j.asInt();
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
    return false;
  out = static_cast<std::int32_t>(v);
  return true;
}

bool ValueFromJson(const Value& j, PrefValue& out) {
  // A value is an object with exactly one member named after its type, as {"int":5}; the size test
  // also keeps begin() below from being dereferenced on an empty object.
  if (!j.isObject() || j.asObject().size() != 1) return false;
  const auto& [type, value] = *j.asObject().begin();
  if (type == "int") {
    std::int32_t v = 0;
    if (!IntFromJson(value, v)) return false;
    out = v;
    return true;
  }
  if (type == "float") {
    float v = 0.f;
    if (!FloatFromJson(value, v)) return false;
    out = v;
    return true;
  }
  if (type == "string") {
    if (!value.isString()) return false;
    out = value.asString();
    return true;
  }
  return false;
}

}  // namespace

std::string PrefsFormat::Write(const PrefsValues& values) {
  Value jvalues = Value::Object();
  for (const auto& [key, value] : values) {
    Value& entry = jvalues[key];
    if (const auto* i = std::get_if<std::int32_t>(&value))
      entry["int"] = *i;
    else if (const auto* f = std::get_if<float>(&value))
      entry["float"] = FloatToJson(*f);
    else
      entry["string"] = std::get<std::string>(value);
  }
  // The document is put together by hand so that the checksum is over exactly the bytes of
  // "values" that go in the file.
  const std::string valuesText = json::Write(jvalues);
  return "{\"crc32\":\"" + Hex8(Crc32(valuesText)) + "\",\"format\":\"" + kFormatName +
         "\",\"values\":" + valuesText + ",\"version\":" + std::to_string(kVersion) + "}\n";
}

std::uint32_t PrefsFormat::Crc32(std::string_view bytes) {
  std::uint32_t crc = 0xffffffffu;
  for (const char c : bytes) {
    // The cast stops a char of 0x80 or above from sign-extending and flipping the upper 24 bits
    // too.
    crc ^= static_cast<unsigned char>(c);
    // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the constant is
    // applied only when a 1 bit is shifted out.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

bool PrefsFormat::Read(std::string_view text, PrefsValues& values, std::string& error) {
  values.clear();
  Value doc;
  json::Spans spans;
  std::string parseError;
  if (!json::Parse(text, doc, parseError, &spans)) {
    error = "not valid JSON (cut short or damaged)";
    return false;
  }
  const Value* format = doc.Find("format");
  if (!format || !format->isString() || format->asString() != kFormatName) {
    error = "not a preference file";
    return false;
  }
  const Value* version = doc.Find("version");
  if (!version || !version->isInt() ||
      (version->asInt() != kVersion && version->asInt() != kFirstVersion)) {
    error = "unknown version";
    return false;
  }
  const Value* jvalues = doc.Find("values");
  if (!jvalues || !jvalues->isObject()) {
    error = "no values";
    return false;
  }
  // A kFirstVersion text carries no checksum and is taken without one; Write puts kVersion, so a
  // later save adds it.
  if (version->asInt() != kFirstVersion) {
    // Over the bytes of "values" as they stand in the file, which are the bytes the writer made
    // the checksum of.
    const Value* crc = doc.Find("crc32");
    if (!crc || !crc->isString() || crc->asString() != Hex8(Crc32(spans["values"]))) {
      error = "checksum mismatch (damaged)";
      return false;
    }
  }
  for (const auto& [key, jvalue] : jvalues->asObject()) {
    PrefValue value;
    if (!ValueFromJson(jvalue, value)) {
      // Entries added before the bad one go too, so the caller gets the whole store or nothing.
      values.clear();
      error = "bad value for key \"" + key + "\"";
      return false;
    }
    values.emplace(key, std::move(value));
  }
  return true;
}

}  // namespace engine
