// Json: a small JSON value with a strict reader and a compact writer, for the few small documents
// the game reads and writes itself (the preference store, the authored scene data, analytics lines,
// the page's state). Nothing here throws or aborts: a bad document is an answer, not a failure.
//
// Reading (Parse) takes exactly RFC 8259 and nothing more:
//  - numbers: an integer without fraction or exponent that fits in 64 bits is an int; every other
//    number is a double (bigger integers too). A number beyond the range of a double is an error;
//    one too small for it reads as 0 (or the nearest subnormal).
//  - strings: valid UTF-8 only (no overlong forms, no surrogates, nothing past U+10FFFF), no raw
//    control characters, only the standard escapes; a \u escape of a surrogate must be one half of
//    a pair.
//  - objects: a key that appears twice is an error (our writers never repeat one, so a repeat
//    means damage).
//  - nesting deeper than kMaxDepth arrays and objects is an error.
//  - a UTF-8 byte order mark before the document is skipped, as RFC 8259 allows.
// The error says what is wrong and where: "bad escape at byte 17" (bytes count from 0).
//
// Writing (Write) is compact: no spaces, object keys in byte order (an object is a sorted map),
// strings as UTF-8 with only '"', '\' and the control characters escaped, bytes that are not valid
// UTF-8 replaced by U+FFFD. Ints are written as digits; doubles in the shortest form that reads
// back as the same double (the nearest such, a halfway case rounded up), and always as a double:
// "12.0", "0.5", "1e-05", "1.5e+20" (fixed notation from 1e-4 up to 1e15). NaN and infinities
// have no JSON form and are written as null.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine::json {

class Value {
 public:
  enum class Type : std::uint8_t { kNull, kBool, kInt, kDouble, kString, kArray, kObject };
  using Array = std::vector<Value>;
  using Object = std::map<std::string, Value, std::less<>>;

  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool b) : type_(Type::kBool), bool_(b) {}
  // Any integer up to 64 bits, signed (an unsigned 64-bit one would not always fit).
  template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> &&
                                          (std::is_signed_v<T> || sizeof(T) < 8),
                                      int> = 0>
  Value(T i) : type_(Type::kInt), int_(static_cast<std::int64_t>(i)) {}
  Value(double d) : type_(Type::kDouble), double_(d) {}
  Value(float f) : Value(static_cast<double>(f)) {}
  Value(std::string s) : type_(Type::kString), string_(std::move(s)) {}
  Value(std::string_view s) : Value(std::string(s)) {}
  Value(const char* s) : Value(std::string(s)) {}
  Value(Array a) : type_(Type::kArray), array_(std::move(a)) {}
  Value(Object o) : type_(Type::kObject), object_(std::move(o)) {}
  Value(const Value&) = default;
  Value(Value&&) = default;
  Value& operator=(Value&&) = default;
  // A copy made whole, then moved in: the same result as copying member by member, without a
  // second copy routine (reusing this value's nodes) next to the copy constructor's.
  Value& operator=(const Value& other);
  ~Value() = default;

  Type type() const { return type_; }
  bool isNull() const { return type_ == Type::kNull; }
  bool isBool() const { return type_ == Type::kBool; }
  bool isInt() const { return type_ == Type::kInt; }
  bool isDouble() const { return type_ == Type::kDouble; }
  bool isNumber() const { return isInt() || isDouble(); }
  bool isString() const { return type_ == Type::kString; }
  bool isArray() const { return type_ == Type::kArray; }
  bool isObject() const { return type_ == Type::kObject; }

  // The value as that type; false, 0, empty for a value of another type. asDouble converts an int.
  bool asBool() const { return isBool() && bool_; }
  std::int64_t asInt() const { return isInt() ? int_ : 0; }
  double asDouble() const;
  const std::string& asString() const { return string_; }
  const Array& asArray() const { return array_; }
  const Object& asObject() const { return object_; }

  // The member at key; null when this is not an object or has no such member.
  const Value* Find(std::string_view key) const;
  // The member at key, added as null when missing; a value that is not an object becomes an empty
  // object first.
  Value& operator[](std::string_view key);

  // Same type and same content (an int never equals a double).
  friend bool operator==(const Value& a, const Value& b);

 private:
  Type type_ = Type::kNull;
  union {
    bool bool_;
    std::int64_t int_;
    double double_ = 0.0;
  };
  std::string string_;
  Array array_;
  Object object_;
};

// How deep arrays and objects may nest in a document that Parse takes.
inline constexpr int kMaxDepth = 64;

// Where the value of each member of the outermost object stands in the parsed text.
using Spans = std::map<std::string, std::string_view, std::less<>>;

// Reads text as one JSON document into out. False with the reason in error (out is then null);
// spans, when given, gets the text of each top-level member's value, as written.
bool Parse(std::string_view text, Value& out, std::string& error, Spans* spans = nullptr);

// The compact text of value, appended to out / returned.
void Write(const Value& value, std::string& out);
std::string Write(const Value& value);

}  // namespace engine::json
