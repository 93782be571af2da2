/*
 * Turns JSON text into a Value tree and a tree back into text. Parse hands the text to a Reader, a
 * recursive-descent parser whose methods share one cursor, p_; a method that fails leaves the
 * cursor at the byte the error should name, and the failure passes up unchanged to Parse. Write
 * goes the other way, walking the tree recursively and appending to a single string. Both
 * directions check UTF-8 with Utf8Length, and leave the digits of doubles to Decimal.
 */
#include "engine/json/Json.h"

#include "engine/json/Decimal.h"
#include "engine/json/WholeNumber.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace engine::json {

double Value::asDouble() const {
  if (isInt()) return static_cast<double>(int_);
  return isDouble() ? double_ : 0.0;
}

Value& Value::operator=(const Value& other) {
  // Value(other) is a temporary, so this picks the move assignment; a plain "= other" would call
  // itself without end. The copy is complete before this value changes, so assigning a value one
  // of its own members works.
  return *this = Value(other);
}

const Value* Value::Find(std::string_view key) const {
  if (!isObject()) return nullptr;
  // The map's comparator is transparent, so the lookup builds no std::string from key.
  const auto it = object_.find(key);
  return it == object_.end() ? nullptr : &it->second;
}

Value& Value::operator[](std::string_view key) {
  // Whatever the value held before, a string or an array for instance, is dropped here.
  if (!isObject()) *this = Value(Object());
  const auto it = object_.find(key);
  if (it != object_.end()) return it->second;
  return object_.emplace(std::string(key), Value()).first->second;
}

bool operator==(const Value& a, const Value& b) {
  // Must come first: bool_, int_ and double_ share storage, so only the member that the type names
  // may be read.
  if (a.type_ != b.type_) return false;
  switch (a.type_) {
    case Value::Type::kNull:
      return true;
    case Value::Type::kBool:
      return a.bool_ == b.bool_;
    case Value::Type::kInt:
      return a.int_ == b.int_;
    case Value::Type::kDouble:
      // Compares as numbers: 0.0 equals -0.0, and a NaN equals nothing, itself included.
      return a.double_ == b.double_;
    case Value::Type::kString:
      return a.string_ == b.string_;
    case Value::Type::kArray:
      return a.array_ == b.array_;
    case Value::Type::kObject:
      return a.object_ == b.object_;
  }
  return false;
}

namespace {

// How many bytes at p (before end) make one well-formed UTF-8 character (Unicode table 3-7), or
// 0 when they do not; valid then holds how many of them were right as far as they went.
std::size_t Utf8Length(const char* p, const char* end, std::size_t& valid) {
  const auto lead = static_cast<unsigned char>(*p);
  valid = 0;
  if (lead < 0x80) return valid = 1;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xbf;  // the range of the second byte
  // 0x80 to 0xbf only continue a character, and 0xc0 and 0xc1 could only start overlong forms of
  // ASCII, so none of them may lead.
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    // A smaller second byte would encode something below U+0800, which fits in two bytes; the 0xf0
    // case below likewise keeps out what fits in three.
    if (lead == 0xe0) low = 0xa0;
    if (lead == 0xed) high = 0x9f;  // no surrogates
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    if (lead == 0xf0) low = 0x90;
    if (lead == 0xf4) high = 0x8f;  // nothing past U+10FFFF
  } else {
    return 0;
  }
  valid = 1;
  // The narrowed range holds for the second byte alone; the loop step widens it again for the
  // rest.
  for (std::size_t i = 1; i < length; ++i, low = 0x80, high = 0xbf) {
    // Cut off by the end: e2 82 with nothing after it returns 0 with valid at 2.
    if (p + i >= end) return 0;
    const auto c = static_cast<unsigned char>(p[i]);
    if (c < low || c > high) return 0;
    ++valid;
  }
  return length;
}

// Expects a code point that is no surrogate and not above U+10FFFF, which ReadUnicodeEscape
// ensures. U+20AC takes the three-byte branch: 0xe0 | 2, 0x80 | 2, 0x80 | 0x2c, so e2 82 ac.
void AppendUtf8(std::uint32_t code, std::string& out) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xc0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3f));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xe0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (code & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (code & 0x3f));
  }
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// A parser for one document. The text need not end in a zero byte, so p_ is compared with end_
// before a byte is looked at. Methods that read an item start with p_ on its first byte and, on
// success, leave it just past the last.
class Reader {
 public:
  Reader(std::string_view text, Spans* spans)
      : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()), spans_(spans) {}

  bool Document(Value& out) {
    // The mark is skipped by moving p_ only, so error positions still count its three bytes.
    if (end_ - p_ >= 3 && std::memcmp(p_, "\xef\xbb\xbf", 3) == 0) p_ += 3;
    SkipSpace();
    if (!ReadValue(out, 0)) return false;
    SkipSpace();
    return p_ == end_ || Fail("trailing characters");
  }

  const std::string& error() const { return error_; }

 private:
  // Reports the position of p_, so a caller that wants to blame an earlier byte must move p_ back
  // first. The result is false so that callers can return it directly.
  bool Fail(const char* what) {
    error_ = what;
    error_ += " at byte ";
    error_ += std::to_string(p_ - begin_);
    return false;
  }
  // At the end of the text, or at a byte that cannot come here.
  bool Unexpected() { return Fail(p_ == end_ ? "cut short" : "unexpected character"); }

  void SkipSpace() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) ++p_;
  }

  // Moves only on a match and records no error, which lets callers use it to try alternatives.
  bool Take(char c) {
    if (p_ == end_ || *p_ != c) return false;
    ++p_;
    return true;
  }

  // The first byte decides the kind of value. depth is the number of arrays and objects around it,
  // 0 for the outermost value; the limit on it also bounds the recursion.
  bool ReadValue(Value& out, int depth) {
    if (p_ == end_) return Unexpected();
    switch (*p_) {
      case '{':
        return ReadObject(out, depth + 1);
      case '[':
        return ReadArray(out, depth + 1);
      case '"': {
        std::string s;
        if (!ReadString(s)) return false;
        out = Value(std::move(s));
        return true;
      }
      case 't':
        return ReadWord("true", Value(true), out);
      case 'f':
        return ReadWord("false", Value(false), out);
      case 'n':
        return ReadWord("null", Value(), out);
      default:
        // Takes any other byte; one that starts no number fails there as an unexpected character.
        return ReadNumber(out);
    }
  }

  // The length is tested first so that memcmp stays inside the text. What follows the word is left
  // to the caller: in "truex" the word is accepted and the x is then refused.
  bool ReadWord(std::string_view word, Value value, Value& out) {
    if (static_cast<std::size_t>(end_ - p_) < word.size() ||
        std::memcmp(p_, word.data(), word.size()) != 0) {
      // Point at the first byte that differs (or the end).
      for (const char c : word) {
        if (!Take(c)) break;
      }
      return Unexpected();
    }
    p_ += word.size();
    out = std::move(value);
    return true;
  }

  bool ReadObject(Value& out, int depth) {
    if (depth > kMaxDepth) return Fail("nested too deep");
    ++p_;  // '{'
    Value::Object members;
    SkipSpace();
    if (!Take('}')) {
      for (;;) {
        // Also runs after a comma, so {"a":1,} fails at the closing brace.
        if (p_ == end_ || *p_ != '"') return Unexpected();
        const char* keyStart = p_;
        std::string key;
        if (!ReadString(key)) return false;
        SkipSpace();
        if (!Take(':')) return Unexpected();
        SkipSpace();
        // The member goes in as null before its value is read, so a repeated key is caught early
        // and the value is read in place. Map nodes do not move, so the reference stays good.
        const auto [it, added] = members.try_emplace(std::move(key));
        if (!added) {
          // Blame the opening quote of the second key, not the place reached after its colon.
          p_ = keyStart;
          return Fail("repeated key");
        }
        const char* valueStart = p_;
        if (!ReadValue(it->second, depth)) return false;
        // Depth 1 is the outermost object only. The view points into the caller's text, which must
        // outlive it, and is taken before SkipSpace so that it ends with the value.
        if (spans_ && depth == 1)
          spans_->emplace(it->first, std::string_view(valueStart, p_ - valueStart));
        SkipSpace();
        if (Take('}')) break;
        if (!Take(',')) return Unexpected();
        SkipSpace();
      }
    }
    out = Value(std::move(members));
    return true;
  }

  bool ReadArray(Value& out, int depth) {
    if (depth > kMaxDepth) return Fail("nested too deep");
    ++p_;  // '['
    Value::Array items;
    SkipSpace();
    if (!Take(']')) {
      for (;;) {
        // The slot is filled in place; nested arrays grow vectors of their own, so back() stays
        // valid during the call.
        items.emplace_back();
        if (!ReadValue(items.back(), depth)) return false;
        SkipSpace();
        if (Take(']')) break;
        if (!Take(',')) return Unexpected();
        SkipSpace();
      }
    }
    out = Value(std::move(items));
    return true;
  }

  // Four hex digits after "\u".
  bool ReadHex4(std::uint32_t& code) {
    code = 0;
    for (int i = 0; i < 4; ++i, ++p_) {
      if (p_ == end_) return Unexpected();
      const char c = *p_;
      std::uint32_t digit = 0;
      if (IsDigit(c))
        digit = static_cast<std::uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f')
        digit = static_cast<std::uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F')
        digit = static_cast<std::uint32_t>(c - 'A' + 10);
      else
        return Fail("bad escape");
      code = code * 16 + digit;
    }
    return true;
  }

  // After "\u": one code point, or a surrogate pair written as two escapes.
  bool ReadUnicodeEscape(std::string& out) {
    const char* start = p_ - 2;
    std::uint32_t code = 0;
    if (!ReadHex4(code)) return false;
    // A low half cannot come first.
    if (code >= 0xdc00 && code <= 0xdfff) {
      p_ = start;
      return Fail("lone surrogate");
    }
    if (code >= 0xd800 && code <= 0xdbff) {
      std::uint32_t low = 0;
      if (!Take('\\') || !Take('u')) {
        p_ = start;
        return Fail("lone surrogate");
      }
      if (!ReadHex4(low)) return false;
      if (low < 0xdc00 || low > 0xdfff) {
        p_ = start;
        return Fail("lone surrogate");
      }
      // Each half carries ten bits. For d83d de00: 0x10000 + (0x3d << 10) + 0x200 = 0x1f600.
      code = 0x10000 + ((code - 0xd800) << 10) + (low - 0xdc00);
    }
    AppendUtf8(code, out);
    return true;
  }

  bool ReadEscape(std::string& out) {
    ++p_;  // '\'
    if (p_ == end_) return Unexpected();
    const char c = *p_++;
    switch (c) {
      case '"':
      case '\\':
      case '/':
        out += c;
        return true;
      case 'b':
        out += '\b';
        return true;
      case 'f':
        out += '\f';
        return true;
      case 'n':
        out += '\n';
        return true;
      case 'r':
        out += '\r';
        return true;
      case 't':
        out += '\t';
        return true;
      case 'u':
        return ReadUnicodeEscape(out);
      default:
        // c was already taken; step back so that the error points at it.
        --p_;
        return Fail("bad escape");
    }
  }

  // Appends to out without clearing it, so callers pass an empty string.
  bool ReadString(std::string& out) {
    ++p_;  // '"'
    for (;;) {
      if (p_ == end_) return Unexpected();
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        ++p_;
        return true;
      }
      if (c == '\\') {
        if (!ReadEscape(out)) return false;
      } else if (c < 0x20) {
        // This includes a zero byte, which does not end the text.
        return Fail("control character in a string");
      } else {
        std::size_t valid = 0;
        const std::size_t n = Utf8Length(p_, end_, valid);
        if (n == 0) {
          // Skip the bytes that were right, so the error names the first wrong one, or says "cut
          // short" if the text ended inside the character.
          p_ += valid;
          return p_ == end_ ? Unexpected() : Fail("invalid UTF-8");
        }
        out.append(p_, n);
        p_ += n;
      }
    }
  }

  // Needs at least one digit; false sets no error, so the caller reports it.
  bool ReadDigits() {
    if (p_ == end_ || !IsDigit(*p_)) return false;
    while (p_ != end_ && IsDigit(*p_)) ++p_;
    return true;
  }

  bool ReadNumber(Value& out) {
    const char* start = p_;
    Take('-');
    // A leading 0 stands alone: "012" reads as 0 and the caller then refuses the 1.
    if (!Take('0') && !ReadDigits()) return Unexpected();
    bool whole = true;
    if (Take('.')) {
      whole = false;
      if (!ReadDigits()) return Unexpected();
    }
    if (Take('e') || Take('E')) {
      whole = false;
      if (!Take('+')) Take('-');
      if (!ReadDigits()) return Unexpected();
    }
    if (whole) {
      std::int64_t i = 0;
      // 9223372036854775807 is still an int, one more falls through to a double. "-0" becomes the
      // int 0 and loses its sign, while "-0.0" keeps it as a double.
      if (ReadWholeNumber(start, p_, i)) {
        out = Value(i);
        return true;
      }
      // Too big for an int: a double, as it would be with a fraction.
    }
    const double d = ParseDecimal(std::string_view(start, static_cast<std::size_t>(p_ - start)));
    // Text such as 1e400 reads as infinity; the error points at the number's start.
    if (!std::isfinite(d)) {
      p_ = start;
      return Fail("number out of range");
    }
    out = Value(d);
    return true;
  }

  const char* begin_;
  const char* p_;
  const char* end_;
  // Null when the caller wants no spans.
  Spans* spans_;
  std::string error_;
};

void WriteString(const std::string& s, std::string& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  const char* p = s.data();
  const char* end = p + s.size();
  while (p != end) {
    const auto c = static_cast<unsigned char>(*p);
    if (c >= 0x80) {
      std::size_t valid = 0;
      const std::size_t n = Utf8Length(p, end, valid);
      if (n == 0) {
        // One U+FFFD for each bad lead byte or broken-off start of a sequence.
        out += "\xef\xbf\xbd";
        // A byte that cannot lead has valid 0, and without the 1 the loop would never end. For e2
        // 82 41, both broken bytes become one U+FFFD and the 'A' is then written normally.
        p += valid ? valid : 1;
      } else {
        out.append(p, n);
        p += n;
      }
      continue;
    }
    ++p;
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 0xf];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

void WriteDouble(double d, std::string& out) {
  if (!std::isfinite(d)) {
    out += "null";
    return;
  }
  // signbit also sees the sign of -0.0, written as "-0.0". ShortestDigits takes only values above
  // 0, so sign and zero are dealt with before it.
  if (std::signbit(d)) {
    out += '-';
    d = -d;
  }
  if (d == 0.0) {
    out += "0.0";
    return;
  }
  char digits[24];
  int point = 0;
  const int count = ShortestDigits(d, digits, point);
  const std::string_view all(digits, static_cast<std::size_t>(count));
  // As d = 0.digits * 10^point, 1e-4 has point -3 and 1e15 has point 16, just past the upper
  // limit.
  constexpr int kLowestFixed = -3, kHighestFixed = 15;  // fixed notation for 1e-4 <= d < 1e15
  if (point >= count && point <= kHighestFixed) {
    // 1200 has digits "12" and point 4: two zeros are added, then ".0" to keep it a double when
    // read back.
    out += all;
    out.append(static_cast<std::size_t>(point - count), '0');
    out += ".0";
  } else if (point > 0 && point <= kHighestFixed) {
    // 2.111 has digits "2111" and point 1, so the split falls after the 2.
    out += all.substr(0, static_cast<std::size_t>(point));
    out += '.';
    out += all.substr(static_cast<std::size_t>(point));
  } else if (point >= kLowestFixed && point <= 0) {
    // 0.00012 has digits "12" and point -3: three zeros go between "0." and the digits.
    out += "0.";
    out.append(static_cast<std::size_t>(-point), '0');
    out += all;
  } else {
    out += digits[0];
    if (count > 1) {
      out += '.';
      out += all.substr(1);
    }
    // One digit stands before the point here, not none, hence one less: 1.5e20 has point 21 and
    // exponent 20.
    const int exponent = point - 1;
    out += exponent < 0 ? "e-" : "e+";
    const int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude < 10) out += '0';
    out += std::to_string(magnitude);
  }
}

void WriteValue(const Value& value, std::string& out) {
  switch (value.type()) {
    case Value::Type::kNull:
      out += "null";
      return;
    case Value::Type::kBool:
      out += value.asBool() ? "true" : "false";
      return;
    case Value::Type::kInt: {
      // The longest int takes 20 characters, sign included, so to_chars cannot run out of room.
      char digits[24];
      const auto end = std::to_chars(digits, digits + sizeof digits, value.asInt()).ptr;
      out.append(digits, end);
      return;
    }
    case Value::Type::kDouble:
      WriteDouble(value.asDouble(), out);
      return;
    case Value::Type::kString:
      WriteString(value.asString(), out);
      return;
    case Value::Type::kArray: {
      out += '[';
      // Empty before the first item, a comma from then on, so none trails.
      const char* separator = "";
      for (const Value& item : value.asArray()) {
        out += separator;
        separator = ",";
        WriteValue(item, out);
      }
      out += ']';
      return;
    }
    case Value::Type::kObject: {
      out += '{';
      const char* separator = "";
      for (const auto& [key, member] : value.asObject()) {
        out += separator;
        separator = ",";
        WriteString(key, out);
        out += ':';
        WriteValue(member, out);
      }
      out += '}';
      return;
    }
  }
}

}  // namespace

bool Parse(std::string_view text, Value& out, std::string& error, Spans* spans) {
  // Entries left from an earlier call would survive, as emplace does not overwrite.
  if (spans) spans->clear();
  Reader reader(text, spans);
  if (reader.Document(out)) return true;
  // Needed when a complete value is followed by trailing characters: out was already filled by
  // then.
  out = Value();
  if (spans) spans->clear();
  // Set on failure only; after a success error keeps its old text.
  error = reader.error();
  return false;
}

void Write(const Value& value, std::string& out) {
  WriteValue(value, out);
}

std::string Write(const Value& value) {
  std::string out;
  WriteValue(value, out);
  return out;
}

}  // namespace engine::json
