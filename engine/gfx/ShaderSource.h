// ShaderSource: one stage's GLSL text in up to two pieces, which the driver reads one after the
// other as a single text (glShaderSource takes a list of strings). Two variants of a program can
// then share one body and differ in their first lines alone — the #version line and the #defines
// that pick the variant — so the browser build downloads the body once.
#pragma once

namespace engine::gfx {

struct ShaderSource {
  // A whole text in one piece; implicit, so that a plain string passes wherever a source does.
  constexpr ShaderSource(const char* text) : head(text) {}
  // A head that must end its last line, and the body that follows it.
  constexpr ShaderSource(const char* headText, const char* bodyText)
      : head(headText), body(bodyText) {}

  const char* head;
  const char* body = "";
};

}  // namespace engine::gfx
