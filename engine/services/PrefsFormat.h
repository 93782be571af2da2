// PrefsFormat: the preference store's text form, one JSON document holding every value.
//
// JSON rather than a line format because a JSON document ends with its closing brace: a file cut
// short at any byte fails to parse, where a cut line file would read back as a smaller, valid store
// and lose progress silently. Each value says its type, so an int never comes back as a float:
//
//   {"crc32":"5d0c8a1e","format":"prismhop-prefs","values":{"BEST_SCORE":{"int":20},
//    "name":{"string":"Ann"},"volume":{"float":0.5}},"version":2}
//
// crc32 is the CRC-32 of the bytes of the "values" object as they stand in the file (written
// compactly, as here); the reader checks it over those same bytes, never over a value written
// again. A cut file fails to parse; the checksum catches the damage that still parses, such as a
// flipped bit in a key name or a digit. Version 1 files, which have no checksum, still read.
//
// Floats are written with enough digits to read back bit for bit. JSON has no NaN or infinity, so
// those three are written as the strings "nan", "inf" and "-inf" and read back as such. Strings are
// UTF-8; bytes that are not valid UTF-8 are replaced by U+FFFD when written.
//
// Reading is strict: anything but a document of exactly this shape (an unknown version, a wrong
// checksum, a value of no known type, an int outside 32 bits) makes the whole text unreadable.
// The file is only ever written whole by us, so a deviation means damage, and half-trusting a
// damaged store is worse than setting it aside and going back to the save before it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

using PrefValue = std::variant<std::int32_t, float, std::string>;
using PrefsValues = std::map<std::string, PrefValue, std::less<>>;

class PrefsFormat {
 public:
  static constexpr int kVersion = 2;

  static std::string Write(const PrefsValues& values);
  // Fills values (cleared first) and returns true, or returns false with the reason in error and
  // values left empty.
  static bool Read(std::string_view text, PrefsValues& values, std::string& error);

  // The CRC-32 (IEEE 802.3, as zlib computes it) of bytes.
  static std::uint32_t Crc32(std::string_view bytes);
};

}  // namespace engine
