/*
 * Builds a GL program from two GLSL stages in two steps. The start step issues the compile, attach
 * and link calls without reading any status back, since a status query can make the caller wait
 * for the driver. The finish step asks for the link result first and looks at the stages only when
 * linking failed. Finish each started program once, as that deletes its shaders.
 */
#include "engine/gfx/ShaderProgram.h"

#include <GLES3/gl3.h>

#include <algorithm>

namespace engine::gfx {
namespace {

// Each break becomes one space, so "a\r\nb\n" gives "a", two spaces, "b".
std::string OneLine(std::string log) {
  for (char& ch : log)
    if (ch == '\n' || ch == '\r') ch = ' ';
  while (!log.empty() && log.back() == ' ') log.pop_back();
  return log;
}

GLuint StartStage(GLenum stage, ShaderSource source) {
  const GLuint s = glCreateShader(stage);
  const char* const pieces[] = {source.head, source.body};
  // Null lengths make GL read each piece up to its terminating zero.
  glShaderSource(s, 2, pieces, nullptr);
  glCompileShader(s);
  return s;
}

// The stage's compile error, or false when it compiled.
bool StageFailed(GLuint s, GLenum stage, const char* name, std::string& error) {
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (ok) return false;
  GLint len = 0;
  glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
  // GL's length counts the terminating zero; c_str() below cuts there, so OneLine trims from the
  // last real character.
  std::string log(static_cast<std::size_t>(std::max(len, 1)), '\0');
  glGetShaderInfoLog(s, len, nullptr, log.data());
  error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader '" + name +
          "' failed to compile: " + OneLine(log.c_str());
  return true;
}

}  // namespace

PendingProgram StartProgram(ShaderSource vs, ShaderSource fs) {
  PendingProgram p;
  p.vertex = StartStage(GL_VERTEX_SHADER, vs);
  p.fragment = StartStage(GL_FRAGMENT_SHADER, fs);
  p.program = glCreateProgram();
  glAttachShader(p.program, p.vertex);
  glAttachShader(p.program, p.fragment);
  glLinkProgram(p.program);
  return p;
}

unsigned FinishProgram(const PendingProgram& p, const char* name, std::string& error) {
  GLint linked = 0;
  glGetProgramiv(p.program, GL_LINK_STATUS, &linked);
  if (!linked) {
    // A stage that did not compile says more than the link that could not use it.
    if (!StageFailed(p.vertex, GL_VERTEX_SHADER, name, error) &&
        !StageFailed(p.fragment, GL_FRAGMENT_SHADER, name, error)) {
      GLint len = 0;
      glGetProgramiv(p.program, GL_INFO_LOG_LENGTH, &len);
      std::string log(static_cast<std::size_t>(std::max(len, 1)), '\0');
      glGetProgramInfoLog(p.program, len, nullptr, log.data());
      error = std::string("shader program '") + name + "' failed to link: " + OneLine(log.c_str());
    }
  }
  // Still attached, the shaders are only marked for deletion; GL frees them with the program.
  glDeleteShader(p.vertex);
  glDeleteShader(p.fragment);
  if (linked) return p.program;
  glDeleteProgram(p.program);
  return 0;
}

unsigned BuildProgram(ShaderSource vs, ShaderSource fs, const char* name, std::string& error) {
  return FinishProgram(StartProgram(vs, fs), name, error);
}

}  // namespace engine::gfx
