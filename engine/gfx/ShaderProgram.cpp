#include "engine/gfx/ShaderProgram.h"

#include <GLES3/gl3.h>

#include <algorithm>

namespace engine::gfx {
namespace {

std::string OneLine(std::string log) {
  for (char& ch : log)
    if (ch == '\n' || ch == '\r') ch = ' ';
  while (!log.empty() && log.back() == ' ') log.pop_back();
  return log;
}

GLuint Compile(GLenum stage, const char* source, const char* name, std::string& error) {
  const GLuint s = glCreateShader(stage);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    std::string log(static_cast<std::size_t>(std::max(len, 1)), '\0');
    glGetShaderInfoLog(s, len, nullptr, log.data());
    error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader '" + name +
            "' failed to compile: " + OneLine(log.c_str());
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

unsigned BuildProgram(const char* vs, const char* fs, const char* name, std::string& error) {
  const GLuint v = Compile(GL_VERTEX_SHADER, vs, name, error);
  if (!v) return 0;
  const GLuint f = Compile(GL_FRAGMENT_SHADER, fs, name, error);
  if (!f) {
    glDeleteShader(v);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, v);
  glAttachShader(program, f);
  glLinkProgram(program);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &len);
    std::string log(static_cast<std::size_t>(std::max(len, 1)), '\0');
    glGetProgramInfoLog(program, len, nullptr, log.data());
    error = std::string("shader program '") + name + "' failed to link: " + OneLine(log.c_str());
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

}  // namespace engine::gfx
