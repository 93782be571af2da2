// GlslText: shader source as the driver needs it, made at compile time from the source as written:
// without the comments, the indentation, the empty lines and the blanks between tokens that need
// none, which only cost download in the browser build. Lines stay lines (the preprocessor's
// directives end at them). GLSL has no string literals, so "//" always starts a comment.
//
//   constexpr char kText[] = R"(...)";
//   constexpr auto kMin = MinifyGlsl<MinifiedGlslSize(kText)>(kText);   // kMin.data()
#pragma once

#include <array>
#include <cstddef>

namespace engine::gfx {

namespace glsl_text {

constexpr bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// Characters of names, keywords and numbers: a blank between two of them separates tokens.
constexpr bool IsWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '.';
}

// Operator characters that two of could read as one operator ("- -" is not "--", "/ /" is not a
// comment): a blank between two of them stays.
constexpr bool Fuses(char c) {
  switch (c) {
    case '+':
    case '-':
    case '*':
    case '/':
    case '%':
    case '<':
    case '>':
    case '=':
    case '!':
    case '&':
    case '|':
    case '^':
      return true;
    default:
      return false;
  }
}

// Calls out(c) for each character of s[begin..end), a line without its indentation and trailing
// blanks, with only the blanks that separate tokens left (a directive is left as it is: its
// blanks can carry meaning, as in "#define F (x)").
template <class Out>
constexpr void MinifyLine(const char* s, std::size_t begin, std::size_t end, Out&& out) {
  if (s[begin] == '#') {
    for (std::size_t k = begin; k < end; ++k) out(s[k]);
    return;
  }
  char last = '\0';
  for (std::size_t k = begin; k < end;) {
    if (IsBlank(s[k])) {
      while (IsBlank(s[k])) ++k;  // the line ends in no blank
      const char next = s[k];
      if ((IsWordChar(last) && IsWordChar(next)) || (Fuses(last) && Fuses(next))) out(' ');
      continue;
    }
    last = s[k++];
    out(last);
  }
}

// Calls out(c) for each character of the minified text of s[0..n) (no terminator).
template <class Out>
constexpr void Minify(const char* s, std::size_t n, Out&& out) {
  std::size_t i = 0;
  while (i < n && s[i] != '\0') {
    // One line: its indentation skipped, its comment dropped, its trailing blanks trimmed.
    while (i < n && (s[i] == ' ' || s[i] == '\t')) ++i;
    std::size_t end = i;
    while (end < n && s[end] != '\0' && s[end] != '\n') ++end;
    std::size_t stop = i;
    while (stop < end && !(s[stop] == '/' && stop + 1 < end && s[stop + 1] == '/')) ++stop;
    while (stop > i && (s[stop - 1] == ' ' || s[stop - 1] == '\t')) --stop;
    if (stop > i) {
      MinifyLine(s, i, stop, out);
      out('\n');
    }
    i = end < n && s[end] == '\n' ? end + 1 : end;
  }
}

}  // namespace glsl_text

// Characters of the minified text, its terminator included.
template <std::size_t N>
constexpr std::size_t MinifiedGlslSize(const char (&s)[N]) {
  std::size_t size = 1;
  glsl_text::Minify(s, N, [&size](char) { ++size; });
  return size;
}

template <std::size_t M, std::size_t N>
constexpr std::array<char, M> MinifyGlsl(const char (&s)[N]) {
  std::array<char, M> out{};
  std::size_t at = 0;
  glsl_text::Minify(s, N, [&](char c) { out[at++] = c; });
  return out;
}

}  // namespace engine::gfx
