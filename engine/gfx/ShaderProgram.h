// ShaderProgram: compiles and links GLSL ES 3.00 programs in the current context, turning a
// driver's multi-line log into the one line a player's console or a test can show. Asking and
// waiting are apart: a driver (a browser's GPU process above all) compiles while the caller goes
// on, and only asking for the result waits for it.
#pragma once

#include <string>

#include "engine/gfx/ShaderSource.h"

namespace engine::gfx {

// A program whose compiling and linking were asked for and may still be going on.
struct PendingProgram {
  unsigned program = 0, vertex = 0, fragment = 0;
};

// Asks for both stages to be compiled and the program linked; returns at once.
PendingProgram StartProgram(ShaderSource vertexSource, ShaderSource fragmentSource);

// Waits for it: the linked program's GL name, or 0 with error set to one line naming the program,
// the stage ("vertex shader 'mesh' failed to compile: ...", "shader program 'mesh' failed to link:
// ...") and the driver's log. The stages are deleted either way.
unsigned FinishProgram(const PendingProgram& pending, const char* name, std::string& error);

// Both at once.
unsigned BuildProgram(ShaderSource vertexSource, ShaderSource fragmentSource, const char* name,
                      std::string& error);

}  // namespace engine::gfx
