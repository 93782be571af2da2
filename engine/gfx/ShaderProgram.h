// ShaderProgram: compiles and links one GLSL ES 3.00 program in the current context, turning a
// driver's multi-line log into the one line a player's console or a test can show.
#pragma once

#include <string>

namespace engine::gfx {

// The linked program's GL name, or 0 with error set to one line naming the program, the stage
// ("vertex shader 'mesh' failed to compile: ...", "shader program 'mesh' failed to link: ...")
// and the driver's log.
unsigned BuildProgram(const char* vertexSource, const char* fragmentSource, const char* name,
                      std::string& error);

}  // namespace engine::gfx
