// Shader source as the driver gets it: comments, indentation, empty lines and the blanks between
// tokens that need none gone, lines kept.
#include <gtest/gtest.h>

#include <string>

#include "engine/gfx/GlslText.h"

namespace engine::gfx {
namespace {

constexpr char kSource[] = R"(#version 300 es
// a whole-line comment
#define SCALE 2.0  // a comment after a directive

  float Twice(float x) {
    return x * SCALE;   // trailing blanks and a comment
  }
	void main() { gl_FragColor = vec4(1.0 / 2.0); }
float Sign(float a, float b) { return a - -b + (b < 0.0 ? -1.0 : 1.0) / /* */ 2.0; }
)";

TEST(GlslText, DropsCommentsIndentationEmptyLinesAndSpareBlanksAndKeepsEveryLine) {
  constexpr auto minified = MinifyGlsl<MinifiedGlslSize(kSource)>(kSource);
  EXPECT_EQ(std::string(minified.data()),
            "#version 300 es\n#define SCALE 2.0\nfloat Twice(float x){\nreturn x*SCALE;\n}\n"
            "void main(){gl_FragColor=vec4(1.0/2.0);}\n"
            // Blanks that keep two operators apart stay.
            "float Sign(float a,float b){return a- -b+(b<0.0?-1.0:1.0)/ /* */2.0;}\n");
  EXPECT_EQ(minified.size(), std::string(minified.data()).size() + 1) << "exactly the text";
}

}  // namespace
}  // namespace engine::gfx
