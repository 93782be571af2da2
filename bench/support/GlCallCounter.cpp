// Counts the GL calls this process makes: every OpenGL ES 3.0 entry point of GLES3/gl3.h is
// defined here, counts itself and forwards to the GL library's own (found with dlsym). Linked into
// a benchmark program, it sees every call the renderer makes, whatever layer makes it. Counting
// allocates nothing.
#include "bench/support/GlCallCounter.h"

#include <GLES3/gl3.h>
#include <dlfcn.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>

// The entry points of GLES3/gl3.h (OpenGL ES 3.0): return type, name, parameters, arguments.
// clang-format off
#define PRISMHOP_GL_ENTRY_POINTS(X) \
  X(void, glActiveTexture, (GLenum texture), (texture)) \
  X(void, glAttachShader, (GLuint program, GLuint shader), (program, shader)) \
  X(void, glBindAttribLocation, (GLuint program, GLuint index, const GLchar *name), (program, index, name)) \
  X(void, glBindBuffer, (GLenum target, GLuint buffer), (target, buffer)) \
  X(void, glBindFramebuffer, (GLenum target, GLuint framebuffer), (target, framebuffer)) \
  X(void, glBindRenderbuffer, (GLenum target, GLuint renderbuffer), (target, renderbuffer)) \
  X(void, glBindTexture, (GLenum target, GLuint texture), (target, texture)) \
  X(void, glBlendColor, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha), (red, green, blue, alpha)) \
  X(void, glBlendEquation, (GLenum mode), (mode)) \
  X(void, glBlendEquationSeparate, (GLenum modeRGB, GLenum modeAlpha), (modeRGB, modeAlpha)) \
  X(void, glBlendFunc, (GLenum sfactor, GLenum dfactor), (sfactor, dfactor)) \
  X(void, glBlendFuncSeparate, (GLenum sfactorRGB, GLenum dfactorRGB, GLenum sfactorAlpha, GLenum dfactorAlpha), (sfactorRGB, dfactorRGB, sfactorAlpha, dfactorAlpha)) \
  X(void, glBufferData, (GLenum target, GLsizeiptr size, const void *data, GLenum usage), (target, size, data, usage)) \
  X(void, glBufferSubData, (GLenum target, GLintptr offset, GLsizeiptr size, const void *data), (target, offset, size, data)) \
  X(GLenum, glCheckFramebufferStatus, (GLenum target), (target)) \
  X(void, glClear, (GLbitfield mask), (mask)) \
  X(void, glClearColor, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha), (red, green, blue, alpha)) \
  X(void, glClearDepthf, (GLfloat d), (d)) \
  X(void, glClearStencil, (GLint s), (s)) \
  X(void, glColorMask, (GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha), (red, green, blue, alpha)) \
  X(void, glCompileShader, (GLuint shader), (shader)) \
  X(void, glCompressedTexImage2D, (GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height, GLint border, GLsizei imageSize, const void *data), (target, level, internalformat, width, height, border, imageSize, data)) \
  X(void, glCompressedTexSubImage2D, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height, GLenum format, GLsizei imageSize, const void *data), (target, level, xoffset, yoffset, width, height, format, imageSize, data)) \
  X(void, glCopyTexImage2D, (GLenum target, GLint level, GLenum internalformat, GLint x, GLint y, GLsizei width, GLsizei height, GLint border), (target, level, internalformat, x, y, width, height, border)) \
  X(void, glCopyTexSubImage2D, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint y, GLsizei width, GLsizei height), (target, level, xoffset, yoffset, x, y, width, height)) \
  X(GLuint, glCreateProgram, (void), ()) \
  X(GLuint, glCreateShader, (GLenum type), (type)) \
  X(void, glCullFace, (GLenum mode), (mode)) \
  X(void, glDeleteBuffers, (GLsizei n, const GLuint *buffers), (n, buffers)) \
  X(void, glDeleteFramebuffers, (GLsizei n, const GLuint *framebuffers), (n, framebuffers)) \
  X(void, glDeleteProgram, (GLuint program), (program)) \
  X(void, glDeleteRenderbuffers, (GLsizei n, const GLuint *renderbuffers), (n, renderbuffers)) \
  X(void, glDeleteShader, (GLuint shader), (shader)) \
  X(void, glDeleteTextures, (GLsizei n, const GLuint *textures), (n, textures)) \
  X(void, glDepthFunc, (GLenum func), (func)) \
  X(void, glDepthMask, (GLboolean flag), (flag)) \
  X(void, glDepthRangef, (GLfloat n, GLfloat f), (n, f)) \
  X(void, glDetachShader, (GLuint program, GLuint shader), (program, shader)) \
  X(void, glDisable, (GLenum cap), (cap)) \
  X(void, glDisableVertexAttribArray, (GLuint index), (index)) \
  X(void, glDrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count)) \
  X(void, glDrawElements, (GLenum mode, GLsizei count, GLenum type, const void *indices), (mode, count, type, indices)) \
  X(void, glEnable, (GLenum cap), (cap)) \
  X(void, glEnableVertexAttribArray, (GLuint index), (index)) \
  X(void, glFinish, (void), ()) \
  X(void, glFlush, (void), ()) \
  X(void, glFramebufferRenderbuffer, (GLenum target, GLenum attachment, GLenum renderbuffertarget, GLuint renderbuffer), (target, attachment, renderbuffertarget, renderbuffer)) \
  X(void, glFramebufferTexture2D, (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level), (target, attachment, textarget, texture, level)) \
  X(void, glFrontFace, (GLenum mode), (mode)) \
  X(void, glGenBuffers, (GLsizei n, GLuint *buffers), (n, buffers)) \
  X(void, glGenerateMipmap, (GLenum target), (target)) \
  X(void, glGenFramebuffers, (GLsizei n, GLuint *framebuffers), (n, framebuffers)) \
  X(void, glGenRenderbuffers, (GLsizei n, GLuint *renderbuffers), (n, renderbuffers)) \
  X(void, glGenTextures, (GLsizei n, GLuint *textures), (n, textures)) \
  X(void, glGetActiveAttrib, (GLuint program, GLuint index, GLsizei bufSize, GLsizei *length, GLint *size, GLenum *type, GLchar *name), (program, index, bufSize, length, size, type, name)) \
  X(void, glGetActiveUniform, (GLuint program, GLuint index, GLsizei bufSize, GLsizei *length, GLint *size, GLenum *type, GLchar *name), (program, index, bufSize, length, size, type, name)) \
  X(void, glGetAttachedShaders, (GLuint program, GLsizei maxCount, GLsizei *count, GLuint *shaders), (program, maxCount, count, shaders)) \
  X(GLint, glGetAttribLocation, (GLuint program, const GLchar *name), (program, name)) \
  X(void, glGetBooleanv, (GLenum pname, GLboolean *data), (pname, data)) \
  X(void, glGetBufferParameteriv, (GLenum target, GLenum pname, GLint *params), (target, pname, params)) \
  X(GLenum, glGetError, (void), ()) \
  X(void, glGetFloatv, (GLenum pname, GLfloat *data), (pname, data)) \
  X(void, glGetFramebufferAttachmentParameteriv, (GLenum target, GLenum attachment, GLenum pname, GLint *params), (target, attachment, pname, params)) \
  X(void, glGetIntegerv, (GLenum pname, GLint *data), (pname, data)) \
  X(void, glGetProgramiv, (GLuint program, GLenum pname, GLint *params), (program, pname, params)) \
  X(void, glGetProgramInfoLog, (GLuint program, GLsizei bufSize, GLsizei *length, GLchar *infoLog), (program, bufSize, length, infoLog)) \
  X(void, glGetRenderbufferParameteriv, (GLenum target, GLenum pname, GLint *params), (target, pname, params)) \
  X(void, glGetShaderiv, (GLuint shader, GLenum pname, GLint *params), (shader, pname, params)) \
  X(void, glGetShaderInfoLog, (GLuint shader, GLsizei bufSize, GLsizei *length, GLchar *infoLog), (shader, bufSize, length, infoLog)) \
  X(void, glGetShaderPrecisionFormat, (GLenum shadertype, GLenum precisiontype, GLint *range, GLint *precision), (shadertype, precisiontype, range, precision)) \
  X(void, glGetShaderSource, (GLuint shader, GLsizei bufSize, GLsizei *length, GLchar *source), (shader, bufSize, length, source)) \
  X(void, glGetTexParameterfv, (GLenum target, GLenum pname, GLfloat *params), (target, pname, params)) \
  X(void, glGetTexParameteriv, (GLenum target, GLenum pname, GLint *params), (target, pname, params)) \
  X(void, glGetUniformfv, (GLuint program, GLint location, GLfloat *params), (program, location, params)) \
  X(void, glGetUniformiv, (GLuint program, GLint location, GLint *params), (program, location, params)) \
  X(GLint, glGetUniformLocation, (GLuint program, const GLchar *name), (program, name)) \
  X(void, glGetVertexAttribfv, (GLuint index, GLenum pname, GLfloat *params), (index, pname, params)) \
  X(void, glGetVertexAttribiv, (GLuint index, GLenum pname, GLint *params), (index, pname, params)) \
  X(void, glGetVertexAttribPointerv, (GLuint index, GLenum pname, void **pointer), (index, pname, pointer)) \
  X(void, glHint, (GLenum target, GLenum mode), (target, mode)) \
  X(GLboolean, glIsBuffer, (GLuint buffer), (buffer)) \
  X(GLboolean, glIsEnabled, (GLenum cap), (cap)) \
  X(GLboolean, glIsFramebuffer, (GLuint framebuffer), (framebuffer)) \
  X(GLboolean, glIsProgram, (GLuint program), (program)) \
  X(GLboolean, glIsRenderbuffer, (GLuint renderbuffer), (renderbuffer)) \
  X(GLboolean, glIsShader, (GLuint shader), (shader)) \
  X(GLboolean, glIsTexture, (GLuint texture), (texture)) \
  X(void, glLineWidth, (GLfloat width), (width)) \
  X(void, glLinkProgram, (GLuint program), (program)) \
  X(void, glPixelStorei, (GLenum pname, GLint param), (pname, param)) \
  X(void, glPolygonOffset, (GLfloat factor, GLfloat units), (factor, units)) \
  X(void, glReadPixels, (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void *pixels), (x, y, width, height, format, type, pixels)) \
  X(void, glReleaseShaderCompiler, (void), ()) \
  X(void, glRenderbufferStorage, (GLenum target, GLenum internalformat, GLsizei width, GLsizei height), (target, internalformat, width, height)) \
  X(void, glSampleCoverage, (GLfloat value, GLboolean invert), (value, invert)) \
  X(void, glScissor, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height)) \
  X(void, glShaderBinary, (GLsizei count, const GLuint *shaders, GLenum binaryFormat, const void *binary, GLsizei length), (count, shaders, binaryFormat, binary, length)) \
  X(void, glShaderSource, (GLuint shader, GLsizei count, const GLchar *const*string, const GLint *length), (shader, count, string, length)) \
  X(void, glStencilFunc, (GLenum func, GLint ref, GLuint mask), (func, ref, mask)) \
  X(void, glStencilFuncSeparate, (GLenum face, GLenum func, GLint ref, GLuint mask), (face, func, ref, mask)) \
  X(void, glStencilMask, (GLuint mask), (mask)) \
  X(void, glStencilMaskSeparate, (GLenum face, GLuint mask), (face, mask)) \
  X(void, glStencilOp, (GLenum fail, GLenum zfail, GLenum zpass), (fail, zfail, zpass)) \
  X(void, glStencilOpSeparate, (GLenum face, GLenum sfail, GLenum dpfail, GLenum dppass), (face, sfail, dpfail, dppass)) \
  X(void, glTexImage2D, (GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border, GLenum format, GLenum type, const void *pixels), (target, level, internalformat, width, height, border, format, type, pixels)) \
  X(void, glTexParameterf, (GLenum target, GLenum pname, GLfloat param), (target, pname, param)) \
  X(void, glTexParameterfv, (GLenum target, GLenum pname, const GLfloat *params), (target, pname, params)) \
  X(void, glTexParameteri, (GLenum target, GLenum pname, GLint param), (target, pname, param)) \
  X(void, glTexParameteriv, (GLenum target, GLenum pname, const GLint *params), (target, pname, params)) \
  X(void, glTexSubImage2D, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height, GLenum format, GLenum type, const void *pixels), (target, level, xoffset, yoffset, width, height, format, type, pixels)) \
  X(void, glUniform1f, (GLint location, GLfloat v0), (location, v0)) \
  X(void, glUniform1fv, (GLint location, GLsizei count, const GLfloat *value), (location, count, value)) \
  X(void, glUniform1i, (GLint location, GLint v0), (location, v0)) \
  X(void, glUniform1iv, (GLint location, GLsizei count, const GLint *value), (location, count, value)) \
  X(void, glUniform2f, (GLint location, GLfloat v0, GLfloat v1), (location, v0, v1)) \
  X(void, glUniform2fv, (GLint location, GLsizei count, const GLfloat *value), (location, count, value)) \
  X(void, glUniform2i, (GLint location, GLint v0, GLint v1), (location, v0, v1)) \
  X(void, glUniform2iv, (GLint location, GLsizei count, const GLint *value), (location, count, value)) \
  X(void, glUniform3f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2), (location, v0, v1, v2)) \
  X(void, glUniform3fv, (GLint location, GLsizei count, const GLfloat *value), (location, count, value)) \
  X(void, glUniform3i, (GLint location, GLint v0, GLint v1, GLint v2), (location, v0, v1, v2)) \
  X(void, glUniform3iv, (GLint location, GLsizei count, const GLint *value), (location, count, value)) \
  X(void, glUniform4f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3), (location, v0, v1, v2, v3)) \
  X(void, glUniform4fv, (GLint location, GLsizei count, const GLfloat *value), (location, count, value)) \
  X(void, glUniform4i, (GLint location, GLint v0, GLint v1, GLint v2, GLint v3), (location, v0, v1, v2, v3)) \
  X(void, glUniform4iv, (GLint location, GLsizei count, const GLint *value), (location, count, value)) \
  X(void, glUniformMatrix2fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat *value), (location, count, transpose, value)) \
  X(void, glUniformMatrix3fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat *value), (location, count, transpose, value)) \
  X(void, glUniformMatrix4fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat *value), (location, count, transpose, value)) \
  X(void, glUseProgram, (GLuint program), (program)) \
  X(void, glValidateProgram, (GLuint program), (program)) \
  X(void, glVertexAttrib1f, (GLuint index, GLfloat x), (index, x)) \
  X(void, glVertexAttrib1fv, (GLuint index, const GLfloat *v), (index, v)) \
  X(void, glVertexAttrib2f, (GLuint index, GLfloat x, GLfloat y), (index, x, y)) \
  X(void, glVertexAttrib2fv, (GLuint index, const GLfloat *v), (index, v)) \
  X(void, glVertexAttrib3f, (GLuint index, GLfloat x, GLfloat y, GLfloat z), (index, x, y, z)) \
  X(void, glVertexAttrib3fv, (GLuint index, const GLfloat *v), (index, v)) \
  X(void, glVertexAttrib4f, (GLuint index, GLfloat x, GLfloat y, GLfloat z, GLfloat w), (index, x, y, z, w)) \
  X(void, glVertexAttrib4fv, (GLuint index, const GLfloat *v), (index, v)) \
  X(void, glVertexAttribPointer, (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void *pointer), (index, size, type, normalized, stride, pointer)) \
  X(void, glViewport, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height)) \
  X(void, glReadBuffer, (GLenum src), (src)) \
  X(void, glDrawRangeElements, (GLenum mode, GLuint start, GLuint end, GLsizei count, GLenum type, const void *indices), (mode, start, end, count, type, indices)) \
  X(void, glTexImage3D, (GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLsizei depth, GLint border, GLenum format, GLenum type, const void *pixels), (target, level, internalformat, width, height, depth, border, format, type, pixels)) \
  X(void, glTexSubImage3D, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset, GLsizei width, GLsizei height, GLsizei depth, GLenum format, GLenum type, const void *pixels), (target, level, xoffset, yoffset, zoffset, width, height, depth, format, type, pixels)) \
  X(void, glCopyTexSubImage3D, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset, GLint x, GLint y, GLsizei width, GLsizei height), (target, level, xoffset, yoffset, zoffset, x, y, width, height)) \
  X(void, glCompressedTexImage3D, (GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height, GLsizei depth, GLint border, GLsizei imageSize, const void *data), (target, level, internalformat, width, height, depth, border, imageSize, data)) \
  X(void, glCompressedTexSubImage3D, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset, GLsizei width, GLsizei height, GLsizei depth, GLenum format, GLsizei imageSize, const void *data), (target, level, xoffset, yoffset, zoffset, width, height, depth, format, imageSize, data)) \
  X(void, glGenQueries, (GLsizei n, GLuint *ids), (n, ids)) \
  X(void, glDeleteQueries, (GLsizei n, const GLuint *ids), (n, ids)) \
  X(GLboolean, glIsQuery, (GLuint id), (id)) \
  X(void, glBeginQuery, (GLenum target, GLuint id), (target, id)) \
  X(void, glEndQuery, (GLenum target), (target)) \
  X(void, glGetQueryiv, (GLenum target, GLenum pname, GLint *params), (target, pname, params)) \
  X(void, glGetQueryObjectuiv, (GLuint id, GLenum pname, GLuint *params), (id, pname, params)) \
  X(GLboolean, glUnmapBuffer, (GLenum target), (target)) \
  X(void, glGetBufferPointerv, (GLenum target, GLenum pname, void **params), (target, pname, params)) \
  X(void, glDrawBuffers, (GLsizei n, const GLenum *bufs), (n, bufs)) \
  X(void, glUniformMatrix2x3fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat *value), (location, count, transpose, value)) \
  X(void, glUniformMatrix3x2fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat *value), (location, count, transpose, value)) \
  X(void, glUniformMatrix2x4fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat *value), (location, count, transpose, value)) \
  X(void, glUniformMatrix4x2fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat *value), (location, count, transpose, value)) \
  X(void, glUniformMatrix3x4fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat *value), (location, count, transpose, value)) \
  X(void, glUniformMatrix4x3fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat *value), (location, count, transpose, value)) \
  X(void, glBlitFramebuffer, (GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0, GLint dstY0, GLint dstX1, GLint dstY1, GLbitfield mask, GLenum filter), (srcX0, srcY0, srcX1, srcY1, dstX0, dstY0, dstX1, dstY1, mask, filter)) \
  X(void, glRenderbufferStorageMultisample, (GLenum target, GLsizei samples, GLenum internalformat, GLsizei width, GLsizei height), (target, samples, internalformat, width, height)) \
  X(void, glFramebufferTextureLayer, (GLenum target, GLenum attachment, GLuint texture, GLint level, GLint layer), (target, attachment, texture, level, layer)) \
  X(void, glFlushMappedBufferRange, (GLenum target, GLintptr offset, GLsizeiptr length), (target, offset, length)) \
  X(void, glBindVertexArray, (GLuint array), (array)) \
  X(void, glDeleteVertexArrays, (GLsizei n, const GLuint *arrays), (n, arrays)) \
  X(void, glGenVertexArrays, (GLsizei n, GLuint *arrays), (n, arrays)) \
  X(GLboolean, glIsVertexArray, (GLuint array), (array)) \
  X(void, glGetIntegeri_v, (GLenum target, GLuint index, GLint *data), (target, index, data)) \
  X(void, glBeginTransformFeedback, (GLenum primitiveMode), (primitiveMode)) \
  X(void, glEndTransformFeedback, (void), ()) \
  X(void, glBindBufferRange, (GLenum target, GLuint index, GLuint buffer, GLintptr offset, GLsizeiptr size), (target, index, buffer, offset, size)) \
  X(void, glBindBufferBase, (GLenum target, GLuint index, GLuint buffer), (target, index, buffer)) \
  X(void, glTransformFeedbackVaryings, (GLuint program, GLsizei count, const GLchar *const*varyings, GLenum bufferMode), (program, count, varyings, bufferMode)) \
  X(void, glGetTransformFeedbackVarying, (GLuint program, GLuint index, GLsizei bufSize, GLsizei *length, GLsizei *size, GLenum *type, GLchar *name), (program, index, bufSize, length, size, type, name)) \
  X(void, glVertexAttribIPointer, (GLuint index, GLint size, GLenum type, GLsizei stride, const void *pointer), (index, size, type, stride, pointer)) \
  X(void, glGetVertexAttribIiv, (GLuint index, GLenum pname, GLint *params), (index, pname, params)) \
  X(void, glGetVertexAttribIuiv, (GLuint index, GLenum pname, GLuint *params), (index, pname, params)) \
  X(void, glVertexAttribI4i, (GLuint index, GLint x, GLint y, GLint z, GLint w), (index, x, y, z, w)) \
  X(void, glVertexAttribI4ui, (GLuint index, GLuint x, GLuint y, GLuint z, GLuint w), (index, x, y, z, w)) \
  X(void, glVertexAttribI4iv, (GLuint index, const GLint *v), (index, v)) \
  X(void, glVertexAttribI4uiv, (GLuint index, const GLuint *v), (index, v)) \
  X(void, glGetUniformuiv, (GLuint program, GLint location, GLuint *params), (program, location, params)) \
  X(GLint, glGetFragDataLocation, (GLuint program, const GLchar *name), (program, name)) \
  X(void, glUniform1ui, (GLint location, GLuint v0), (location, v0)) \
  X(void, glUniform2ui, (GLint location, GLuint v0, GLuint v1), (location, v0, v1)) \
  X(void, glUniform3ui, (GLint location, GLuint v0, GLuint v1, GLuint v2), (location, v0, v1, v2)) \
  X(void, glUniform4ui, (GLint location, GLuint v0, GLuint v1, GLuint v2, GLuint v3), (location, v0, v1, v2, v3)) \
  X(void, glUniform1uiv, (GLint location, GLsizei count, const GLuint *value), (location, count, value)) \
  X(void, glUniform2uiv, (GLint location, GLsizei count, const GLuint *value), (location, count, value)) \
  X(void, glUniform3uiv, (GLint location, GLsizei count, const GLuint *value), (location, count, value)) \
  X(void, glUniform4uiv, (GLint location, GLsizei count, const GLuint *value), (location, count, value)) \
  X(void, glClearBufferiv, (GLenum buffer, GLint drawbuffer, const GLint *value), (buffer, drawbuffer, value)) \
  X(void, glClearBufferuiv, (GLenum buffer, GLint drawbuffer, const GLuint *value), (buffer, drawbuffer, value)) \
  X(void, glClearBufferfv, (GLenum buffer, GLint drawbuffer, const GLfloat *value), (buffer, drawbuffer, value)) \
  X(void, glClearBufferfi, (GLenum buffer, GLint drawbuffer, GLfloat depth, GLint stencil), (buffer, drawbuffer, depth, stencil)) \
  X(void, glCopyBufferSubData, (GLenum readTarget, GLenum writeTarget, GLintptr readOffset, GLintptr writeOffset, GLsizeiptr size), (readTarget, writeTarget, readOffset, writeOffset, size)) \
  X(void, glGetUniformIndices, (GLuint program, GLsizei uniformCount, const GLchar *const*uniformNames, GLuint *uniformIndices), (program, uniformCount, uniformNames, uniformIndices)) \
  X(void, glGetActiveUniformsiv, (GLuint program, GLsizei uniformCount, const GLuint *uniformIndices, GLenum pname, GLint *params), (program, uniformCount, uniformIndices, pname, params)) \
  X(GLuint, glGetUniformBlockIndex, (GLuint program, const GLchar *uniformBlockName), (program, uniformBlockName)) \
  X(void, glGetActiveUniformBlockiv, (GLuint program, GLuint uniformBlockIndex, GLenum pname, GLint *params), (program, uniformBlockIndex, pname, params)) \
  X(void, glGetActiveUniformBlockName, (GLuint program, GLuint uniformBlockIndex, GLsizei bufSize, GLsizei *length, GLchar *uniformBlockName), (program, uniformBlockIndex, bufSize, length, uniformBlockName)) \
  X(void, glUniformBlockBinding, (GLuint program, GLuint uniformBlockIndex, GLuint uniformBlockBinding), (program, uniformBlockIndex, uniformBlockBinding)) \
  X(void, glDrawArraysInstanced, (GLenum mode, GLint first, GLsizei count, GLsizei instancecount), (mode, first, count, instancecount)) \
  X(void, glDrawElementsInstanced, (GLenum mode, GLsizei count, GLenum type, const void *indices, GLsizei instancecount), (mode, count, type, indices, instancecount)) \
  X(GLsync, glFenceSync, (GLenum condition, GLbitfield flags), (condition, flags)) \
  X(GLboolean, glIsSync, (GLsync sync), (sync)) \
  X(void, glDeleteSync, (GLsync sync), (sync)) \
  X(GLenum, glClientWaitSync, (GLsync sync, GLbitfield flags, GLuint64 timeout), (sync, flags, timeout)) \
  X(void, glWaitSync, (GLsync sync, GLbitfield flags, GLuint64 timeout), (sync, flags, timeout)) \
  X(void, glGetInteger64v, (GLenum pname, GLint64 *data), (pname, data)) \
  X(void, glGetSynciv, (GLsync sync, GLenum pname, GLsizei count, GLsizei *length, GLint *values), (sync, pname, count, length, values)) \
  X(void, glGetInteger64i_v, (GLenum target, GLuint index, GLint64 *data), (target, index, data)) \
  X(void, glGetBufferParameteri64v, (GLenum target, GLenum pname, GLint64 *params), (target, pname, params)) \
  X(void, glGenSamplers, (GLsizei count, GLuint *samplers), (count, samplers)) \
  X(void, glDeleteSamplers, (GLsizei count, const GLuint *samplers), (count, samplers)) \
  X(GLboolean, glIsSampler, (GLuint sampler), (sampler)) \
  X(void, glBindSampler, (GLuint unit, GLuint sampler), (unit, sampler)) \
  X(void, glSamplerParameteri, (GLuint sampler, GLenum pname, GLint param), (sampler, pname, param)) \
  X(void, glSamplerParameteriv, (GLuint sampler, GLenum pname, const GLint *param), (sampler, pname, param)) \
  X(void, glSamplerParameterf, (GLuint sampler, GLenum pname, GLfloat param), (sampler, pname, param)) \
  X(void, glSamplerParameterfv, (GLuint sampler, GLenum pname, const GLfloat *param), (sampler, pname, param)) \
  X(void, glGetSamplerParameteriv, (GLuint sampler, GLenum pname, GLint *params), (sampler, pname, params)) \
  X(void, glGetSamplerParameterfv, (GLuint sampler, GLenum pname, GLfloat *params), (sampler, pname, params)) \
  X(void, glVertexAttribDivisor, (GLuint index, GLuint divisor), (index, divisor)) \
  X(void, glBindTransformFeedback, (GLenum target, GLuint id), (target, id)) \
  X(void, glDeleteTransformFeedbacks, (GLsizei n, const GLuint *ids), (n, ids)) \
  X(void, glGenTransformFeedbacks, (GLsizei n, GLuint *ids), (n, ids)) \
  X(GLboolean, glIsTransformFeedback, (GLuint id), (id)) \
  X(void, glPauseTransformFeedback, (void), ()) \
  X(void, glResumeTransformFeedback, (void), ()) \
  X(void, glGetProgramBinary, (GLuint program, GLsizei bufSize, GLsizei *length, GLenum *binaryFormat, void *binary), (program, bufSize, length, binaryFormat, binary)) \
  X(void, glProgramBinary, (GLuint program, GLenum binaryFormat, const void *binary, GLsizei length), (program, binaryFormat, binary, length)) \
  X(void, glProgramParameteri, (GLuint program, GLenum pname, GLint value), (program, pname, value)) \
  X(void, glInvalidateFramebuffer, (GLenum target, GLsizei numAttachments, const GLenum *attachments), (target, numAttachments, attachments)) \
  X(void, glInvalidateSubFramebuffer, (GLenum target, GLsizei numAttachments, const GLenum *attachments, GLint x, GLint y, GLsizei width, GLsizei height), (target, numAttachments, attachments, x, y, width, height)) \
  X(void, glTexStorage2D, (GLenum target, GLsizei levels, GLenum internalformat, GLsizei width, GLsizei height), (target, levels, internalformat, width, height)) \
  X(void, glTexStorage3D, (GLenum target, GLsizei levels, GLenum internalformat, GLsizei width, GLsizei height, GLsizei depth), (target, levels, internalformat, width, height, depth)) \
  X(void, glGetInternalformativ, (GLenum target, GLenum internalformat, GLenum pname, GLsizei count, GLint *params), (target, internalformat, pname, count, params))

// clang-format on

namespace {

// Gives each entry point a dense index, in the order of the list above. The enum is unscoped so
// that an enumerator such as k_glClear converts to std::size_t by itself and can index gCalls
// directly. Names, counters and wrappers agree because they all take their position from this one
// list. An index is therefore only meaningful within one build: inserting a row shifts the number
// of every row after it, so callers should find an entry by its name, not by a stored number.
enum Entry : std::size_t {
// Only the name column is used here; the other three are accepted and dropped. The parameter and
// argument columns are wrapped in parentheses in the list, so their inner commas do not split them
// and every row reaches this macro as exactly four arguments. The k_ prefix keeps the enumerator
// apart from the GL function of the same name, which the header has already declared. The comma at
// the end belongs to the expansion, which lets kEntryCount follow the last row.
#define PRISMHOP_GL_ENUM(ret, name, params, args) k_##name,
  // Numbering starts at 0: k_glActiveTexture is 0, k_glAttachShader is 1, k_glBindAttribLocation
  // is 2. kEntryCount comes after the last row, so its value is the number of rows: a list of
  // three would give 0, 1 and 2, with kEntryCount at 3. A row entered twice would define the same
  // enumerator twice and stop the build here.
  PRISMHOP_GL_ENTRY_POINTS(PRISMHOP_GL_ENUM)
#undef PRISMHOP_GL_ENUM
      kEntryCount
};

// The spelling of each entry point, made by turning the name column into a string literal. It
// expands the same list as the enum, so kNames[k_glClear] is "glClear" and slot 0 is
// "glActiveTexture". The array is sized by kEntryCount, so no slot is left null. Being constexpr,
// it is ready before any code runs, including code in static constructors.
constexpr std::array<const char*, kEntryCount> kNames = {
#define PRISMHOP_GL_NAME(ret, name, params, args) #name,
    PRISMHOP_GL_ENTRY_POINTS(PRISMHOP_GL_NAME)
#undef PRISMHOP_GL_NAME
};

// One counter per entry point, indexed by Entry. They are atomic because GL may be called from
// more than one thread, and a plain increment could then lose counts. They start at zero in static
// storage before any dynamic initialisation, so a GL call made from a static constructor elsewhere
// is kept and not wiped later. Nothing resets them: readers see totals since the process started
// and must subtract two readings to measure a stretch of work.
std::array<std::atomic<std::uint64_t>, kEntryCount> gCalls{};

// The GL library's own entry point of that name. The program's link may have dropped the library
// (every GL symbol it uses is defined here), so it is opened by name when need be.
void* Real(const char* name) {
  // RTLD_NEXT searches only the objects that come after this one in the loader's order. An
  // ordinary lookup of the name could find the wrapper defined at the bottom of this file, and the
  // wrapper would then call itself without end. This is the usual path when the program is still
  // linked against the GL library.
  void* f = dlsym(RTLD_NEXT, name);
  // Null here means that no object loaded after this one defines the name, which is what happens
  // when the linker left the GL library out. The slower route by file name is taken only then.
  if (!f) {
    // A function-local static, so the library is opened at most once, on the first name that needs
    // it, and concurrent first calls wait for that one attempt. The result is kept even when it is
    // null: a failed open is not tried again. The handle is never closed, because the wrappers
    // hold on to function pointers into the library for the rest of the process.
    static void* const library = [] {
      // The name with the version suffix is tried first, since that is the one a runtime
      // installation provides on Linux. RTLD_NOW resolves the library's own symbols during the
      // open, so a broken library shows up as null here and not as a crash in a later GL call.
      // RTLD_LOCAL keeps its symbols out of the global scope, so they are not offered to libraries
      // loaded afterwards.
      void* l = dlopen("libGLESv2.so.2", RTLD_NOW | RTLD_LOCAL);
      // The unversioned name is a second chance for systems that carry only that one. If both
      // fail, the lambda returns null and the check after the lookup reports it.
      return l ? l : dlopen("libGLESv2.so", RTLD_NOW | RTLD_LOCAL);
    }();
    // A lookup through a handle searches that library and its dependencies, not the main program,
    // so it does not come back with this file's wrapper. The test for null matters: with glibc a
    // null handle equals RTLD_DEFAULT, which searches the global scope and could return the
    // wrapper itself, giving endless recursion in place of a clear error.
    f = library ? dlsym(library, name) : nullptr;
  }
  // Reached with null when neither route knows the name: either no GL library could be opened, or
  // the one found does not export this entry point. Since lookup happens on the first call of each
  // function, an entry point that the program never calls is never missed.
  if (!f) {
    // Names the function that could not be found, because the failure surfaces at its first use,
    // which may be deep inside the renderer. Standard error is unbuffered, so the line is out
    // before abort, which need not flush streams.
    std::fprintf(stderr, "GlCallCounter: the GL library has no %s\n", name);
    // Stopping is part of the contract: Real either returns a usable address or does not return.
    // The wrappers call the result without checking it, and a wrapper that skipped the call would
    // have no honest value to return from functions such as glCreateShader.
    std::abort();
  }
  // Never null at this point. It is an untyped address, and the wrapper that asked for it casts it
  // to the function's own pointer type.
  return f;
}

}  // namespace

namespace bench {

// Adds up all the per-entry counters on demand, so the wrappers do not have to maintain a second,
// shared total on each call. It makes no GL call itself, so reading does not change the figure. To
// measure one frame, read it before and after and subtract: 1200 before and 1350 after means the
// frame made 150 calls.
std::uint64_t GlCallCount() {
  std::uint64_t total = 0;
  // Each load is atomic, but the loop as a whole is not a snapshot: a call made on another thread
  // while it runs may or may not be included. Relaxed order is enough because the counters guard
  // no other data. For an exact figure, read while no other thread is making GL calls.
  for (const auto& n : gCalls) total += n.load(std::memory_order_relaxed);
  return total;
}

// The upper bound for walking the two functions below. It is fixed at compile time and counts the
// rows of the list, not the entry points that have been called, so a report that wants only the
// functions in use must skip those whose count is 0.
std::size_t GlEntryPointCount() {
  return kEntryCount;
}

// The index is the same one GlCallCountOf takes, so a loop over i can print name and count side by
// side. The pointer refers to a string literal: it stays valid for the whole process and must not
// be freed.
const char* GlEntryPointName(std::size_t i) {
  // One comparison covers both ends of the range. The index is unsigned, so a caller passing -1
  // arrives here with a huge value and fails the test as well. Out of range yields an empty string
  // and not null, so the result can go straight to a printing function.
  return i < kEntryCount ? kNames[i] : "";
}

// Counts are running totals, as in GlCallCount, so a per-frame figure for one function is again
// the difference of two readings. A result of 0 has two meanings, an entry point that has not been
// called and an index out of range; compare with GlEntryPointCount to tell them apart.
std::uint64_t GlCallCountOf(std::size_t i) {
  // The range test comes before the array access, since operator[] on std::array does not check
  // its index. With no GL calls in between, these values summed over every valid i equal
  // GlCallCount.
  return i < kEntryCount ? gCalls[i].load(std::memory_order_relaxed) : 0;
}

}  // namespace bench

// Defines one wrapper. For glClear it becomes a C function taking GLbitfield mask that finds the
// library's glClear, adds one to gCalls[k_glClear] and returns real(mask). extern "C" keeps the
// plain symbol name, so the renderer's calls link to it. The static pointer is set once, on the
// first call, and decltype takes its type from the header's own declaration. Returning a void
// expression is legal in C++, so one body serves all return types. The first call pays for the
// lookup, so let each function run once before timing; later calls cost a guard check and an
// atomic add.
#define PRISMHOP_GL_WRAP(ret, name, params, args)                              \
  extern "C" ret GL_APIENTRY name params {                                     \
    static const auto real = reinterpret_cast<decltype(&(name))>(Real(#name)); \
    gCalls[k_##name].fetch_add(1, std::memory_order_relaxed);                  \
    return real args;                                                          \
  }
// Stamps out all the wrappers at global scope, outside both namespaces, where the header declares
// these functions; names in the unnamed namespace are still visible here. To cover another entry
// point, add one row to the list, and its index, name, counter and wrapper follow. The row must
// match the header's declaration: a different return type or parameter list conflicts with it and
// does not compile. A function left out of the list gets no wrapper, so calls to it would not be
// counted.
PRISMHOP_GL_ENTRY_POINTS(PRISMHOP_GL_WRAP)
#undef PRISMHOP_GL_WRAP
