#include "engine/gfx/GlResources.h"

#include <algorithm>
#include <cstdint>

#include "engine/gfx/FontAtlas.h"
#include "engine/gfx/MeshGeometry.h"
#include "engine/gfx/ShaderProgram.h"
#include "engine/gfx/Shaders.h"
#include "engine/gfx/TrailStrip.h"

namespace engine::gfx {
namespace {

bool Link(Program& p, const char* vs, const char* fs, const char* name, std::string& error) {
  p.id = BuildProgram(vs, fs, name, error);
  if (!p.id) return false;
  const auto u = [&](const char* n) { return glGetUniformLocation(p.id, n); };
  p.viewProjection = u("uViewProjection");
  p.eye = u("uEye");
  p.fog = u("uFog");
  p.fogColor = u("uFogColor");
  p.color = u("uColor");
  p.emission = u("uEmission");
  p.toLight = u("uToLight");
  p.lightColor = u("uLightColor");
  p.ambient = u("uAmbient");
  p.unlit = u("uUnlit");
  p.rim = u("uRim");
  p.top = u("uTop");
  p.bottom = u("uBottom");
  p.fogOn = u("uFogOn");
  p.atlas = u("uAtlas");
  return true;
}

// A static buffer bound at target, filled with bytes.
GLuint StaticBuffer(GLenum target, const void* data, std::size_t bytes) {
  GLuint id = 0;
  glGenBuffers(1, &id);
  glBindBuffer(target, id);
  glBufferData(target, static_cast<GLsizeiptr>(bytes), data, GL_STATIC_DRAW);
  return id;
}

GpuMesh UploadGeometry(const MeshGeometry& geometry) {
  GpuMesh g;
  glGenVertexArrays(1, &g.vao);
  glBindVertexArray(g.vao);
  g.vbo = StaticBuffer(GL_ARRAY_BUFFER, geometry.vertices.data(),
                       geometry.vertices.size() * sizeof(MeshVertex));
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        BufferOffset(offsetof(MeshVertex, position)));
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        BufferOffset(offsetof(MeshVertex, normal)));
  g.ibo = StaticBuffer(GL_ELEMENT_ARRAY_BUFFER, geometry.indices.data(),
                       geometry.indices.size() * sizeof(std::uint16_t));
  // Attributes 2..5: the instance's model matrix, one column each.
  for (GLuint a = 2; a <= 5; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);
  g.indexCount = static_cast<GLsizei>(geometry.indices.size());
  return g;
}

}  // namespace

std::size_t DynamicBuffer::Upload(GLenum target, const void* data, std::size_t bytes) {
  glBindBuffer(target, id);
  if (bytes > capacity) {
    capacity = std::max<std::size_t>(bytes, capacity * 2);
    glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
  }
  if (bytes) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
  return bytes;
}

bool GlResources::Init(std::string& error) {
  if (!LinkPrograms(error)) return false;
  glGenVertexArrays(1, &emptyVao);
  glGenBuffers(1, &instanceBuffer.id);
  CreateQuadArrays();
  CreateTrailArrays();
  CreateAtlas();
  const GLenum status = glGetError();
  if (status != GL_NO_ERROR) {
    error = "GL error " + std::to_string(status) + " while creating the renderer's buffers";
    return false;
  }
  initialized = true;
  return true;
}

bool GlResources::LinkPrograms(std::string& error) {
  return Link(background, shaders::kBackgroundVertex, shaders::kBackgroundFragment, "background",
              error) &&
         Link(mesh, shaders::kMeshVertex, shaders::kMeshFragment, "mesh", error) &&
         Link(trail, shaders::kTrailVertex, shaders::kTrailFragment, "trail", error) &&
         Link(quad, shaders::kQuadVertex, shaders::kQuadFragment, "quad", error);
}

void GlResources::CreateQuadArrays() {
  // Four corners shared by every instance; attributes 1..7 are the instance's (see DrawQuads).
  static const float corners[8] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
  glGenVertexArrays(1, &quadVao);
  glBindVertexArray(quadVao);
  quadCornerVbo = StaticBuffer(GL_ARRAY_BUFFER, corners, sizeof(corners));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glGenBuffers(1, &quadBuffer.id);
  for (GLuint a = 1; a <= 7; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);
}

void GlResources::CreateTrailArrays() {
  glGenVertexArrays(1, &trailVao);
  glGenBuffers(1, &trailBuffer.id);
  glBindVertexArray(trailVao);
  glBindBuffer(GL_ARRAY_BUFFER, trailBuffer.id);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(TrailVertex),
                        BufferOffset(offsetof(TrailVertex, position)));
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(TrailVertex),
                        BufferOffset(offsetof(TrailVertex, color)));
  glBindVertexArray(0);
}

void GlResources::CreateAtlas() {
  const BakedFont& font = DefaultFont();
  glGenTextures(1, &atlasTexture);
  glBindTexture(GL_TEXTURE_2D, atlasTexture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.width, font.height, 0, GL_RED, GL_UNSIGNED_BYTE,
               font.pixels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
}

void GlResources::Release() {
  if (!initialized) return;
  const GLuint programs[] = {background.id, mesh.id, trail.id, quad.id};
  for (GLuint p : programs) glDeleteProgram(p);
  const GLuint buffers[] = {instanceBuffer.id, quadCornerVbo, quadBuffer.id, trailBuffer.id};
  glDeleteBuffers(4, buffers);
  const GLuint arrays[] = {emptyVao, quadVao, trailVao};
  glDeleteVertexArrays(3, arrays);
  glDeleteTextures(1, &atlasTexture);
  for (const auto& [key, g] : meshes) {
    if (!g.indexCount) continue;
    const GLuint b[] = {g.vbo, g.ibo};
    glDeleteBuffers(2, b);
    glDeleteVertexArrays(1, &g.vao);
  }
  Forget();
}

void GlResources::Forget() {
  background = mesh = trail = quad = Program{};
  emptyVao = quadCornerVbo = quadVao = trailVao = 0;
  instanceBuffer = quadBuffer = trailBuffer = DynamicBuffer{};
  atlasTexture = 0;
  meshes.clear();
  initialized = false;
}

const GpuMesh* GlResources::MeshFor(const Mesh& m, std::size_t& bytesUploaded) {
  auto it = meshes.find(m);
  if (it == meshes.end()) {
    const MeshGeometry geometry = MeshGeometry::Generate(m);
    GpuMesh g;
    if (!geometry.indices.empty()) {
      g = UploadGeometry(geometry);
      bytesUploaded += geometry.vertices.size() * sizeof(MeshVertex) +
                       geometry.indices.size() * sizeof(std::uint16_t);
    }
    it = meshes.emplace(m, g).first;
  }
  return it->second.indexCount ? &it->second : nullptr;
}

}  // namespace engine::gfx
