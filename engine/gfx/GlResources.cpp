#include "engine/gfx/GlResources.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "engine/gfx/FontAtlas.h"
#include "engine/gfx/ShaderProgram.h"
#include "engine/gfx/Shaders.h"
#include "engine/gfx/TrailStrip.h"

namespace engine::gfx {
namespace {

// Room made up front for a busy level's frames (see FrameViewBuilder), so that a run's frames do
// not grow the streams; each doubles when a frame needs more.
constexpr std::size_t kInstanceRoom = 1024;
constexpr std::size_t kTrailVertexRoom = 16384;
constexpr std::size_t kQuadRoom = 512;  // a run's, for each stream
constexpr std::size_t kQuadIndexRoom = 4096;
// Meshes made up front room for: more than a level's distinct shapes, the vertices of a finely
// cut sphere and the outline of a finely cut disc.
constexpr std::size_t kMeshRoom = 64;
constexpr std::size_t kMeshVertexRoom = 8192;
constexpr std::size_t kMeshOutlineRoom = 512;

// Each program's sources and name, in ProgramKind's order.
struct ProgramSource {
  ShaderSource vertex;
  ShaderSource fragment;
  const char* name;
};
std::array<ProgramSource, kProgramCount> ProgramSources() {
  using namespace shaders;
  return {{{kBackgroundVertex, kBackgroundFragment, "background"},
           {kMeshVertex, kMeshFragment, "mesh"},
           {kTrailVertex, kTrailFragment, "trail"},
           {kQuadVertex, kQuadFragment, "quad"},
           {kQuadVertex, kPlainQuadFragment, "plain quad"}}};
}

// Waits for a started program and finds its uniforms.
bool Link(Program& p, const PendingProgram& pending, const char* name, std::string& error) {
  p.id = FinishProgram(pending, name, error);
  if (!p.id) return false;
  const auto u = [&](const char* n) { return glGetUniformLocation(p.id, n); };
  p.viewProjection = u("uViewProjection");
  p.eye = u("uEye");
  p.fog = u("uFog");
  p.fogColor = u("uFogColor");
  p.toLight = u("uToLight");
  p.lightColor = u("uLightColor");
  p.ambient = u("uAmbient");
  p.draw = u("uDraw");
  p.drawPlacement = u("uDraw[2]");
  p.top = u("uTop");
  p.bottom = u("uBottom");
  p.fogOn = u("uFogOn");
  return true;
}

// Points a sampler of the program at a texture unit, for good.
void SetSampler(const Program& p, const char* name, GLint unit) {
  const GLint at = glGetUniformLocation(p.id, name);
  if (at < 0) return;
  glUseProgram(p.id);
  glUniform1i(at, unit);
}

// A static buffer bound at target, filled with bytes.
GLuint StaticBuffer(GLenum target, const void* data, std::size_t bytes) {
  GLuint id = 0;
  glGenBuffers(1, &id);
  glBindBuffer(target, id);
  glBufferData(target, static_cast<GLsizeiptr>(bytes), data, GL_STATIC_DRAW);
  return id;
}

// The geometry's buffers in a new vertex array, which is left bound.
GpuMesh UploadGeometry(const MeshGeometry& geometry, GlState& state) {
  GpuMesh g;
  glGenVertexArrays(1, &g.vao);
  state.BindVertexArray(g.vao);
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
  g.indexCount = static_cast<GLsizei>(geometry.indices.size());
  return g;
}

}  // namespace

void DynamicBuffer::Reserve(GLenum target, std::size_t bytes) {
  glBindBuffer(target, id);
  if (bytes <= capacity) return;
  capacity = bytes;
  glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
}

std::size_t DynamicBuffer::Upload(GLenum target, const void* data, std::size_t bytes) {
  Reserve(target, bytes > capacity ? std::max<std::size_t>(bytes, capacity * 2) : 0);
  if (bytes) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
  return bytes;
}

void InstanceTexture::Reserve(std::size_t count) {
  const auto perRow = static_cast<std::size_t>(shaders::kInstancesPerRow);
  const int needed = static_cast<int>((count + perRow - 1) / perRow);
  if (needed <= rows) return;
  rows = std::max(needed, 2 * rows);
  glBindTexture(GL_TEXTURE_2D, id);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, shaders::kInstanceTextureWidth, rows, 0, GL_RGBA,
               GL_FLOAT, nullptr);
}

std::size_t InstanceTexture::Upload(const std::vector<Mat4>& matrices) {
  if (matrices.empty()) return 0;
  Reserve(matrices.size());
  // Whole rows, then what is left of the last one.
  const auto perRow = static_cast<std::size_t>(shaders::kInstancesPerRow);
  const std::size_t full = matrices.size() / perRow, rest = matrices.size() % perRow;
  if (full)
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, shaders::kInstanceTextureWidth,
                    static_cast<GLsizei>(full), GL_RGBA, GL_FLOAT, &matrices[0][0][0]);
  if (rest)
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, static_cast<GLint>(full), static_cast<GLsizei>(rest * 4),
                    1, GL_RGBA, GL_FLOAT, &matrices[full * perRow][0][0]);
  return matrices.size() * sizeof(Mat4);
}

void GlResources::StartPrograms() {
  if (programsStarted_) return;
  const auto sources = ProgramSources();
  for (std::size_t i = 0; i < kProgramCount; ++i)
    pending_[i] = StartProgram(sources[i].vertex, sources[i].fragment);
  programsStarted_ = true;
}

void GlResources::ForgetPrograms() {
  pending_ = {};
  programsStarted_ = false;
}

bool GlResources::Init(std::string& error) {
  // The driver compiles while the buffers and the text atlas are made (the atlas is drawn on the
  // CPU): nothing waits for a program until they are done.
  StartPrograms();
  state.Forget();
  glGenVertexArrays(1, &emptyVao);
  CreateStreams();
  CreateTextures();
  meshes.reserve(kMeshRoom);
  geometry_.vertices.reserve(kMeshVertexRoom);
  geometry_.indices.reserve(3 * kMeshVertexRoom);
  geometryScratch_.outline.reserve(kMeshOutlineRoom);
  geometryScratch_.normals.reserve(kMeshOutlineRoom);
  geometryScratch_.points.reserve(kMeshOutlineRoom);
  // Fixed for the renderer's life: what culling leaves out when it is on (the solids' faces turn
  // clockwise on the screen towards the eye, see Mesh::closed), and a depth equal to the nearest
  // so far passes. Culling itself starts off: thin shapes show both sides.
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  glDepthFunc(GL_LEQUAL);
  initialized = true;  // from here on a failure releases what was made
  if (!LinkPrograms(error)) {
    Release();
    return false;
  }
  const GLenum status = glGetError();
  if (status != GL_NO_ERROR) {
    error = "GL error " + std::to_string(status) + " while creating the renderer's buffers";
    Release();
    return false;
  }
  return true;
}

bool GlResources::LinkPrograms(std::string& error) {
  // Waits for what StartPrograms asked for (Init asks first).
  const auto sources = ProgramSources();
  bool ok = true;
  for (std::size_t i = 0; i < kProgramCount; ++i) {
    // Every started program is finished (its stages deleted), even after a failure.
    std::string failure;
    if (!Link(programs[i], pending_[i], sources[i].name, failure) && ok) {
      error = failure;
      ok = false;
    }
  }
  ForgetPrograms();
  if (!ok) return false;
  SetSampler(programs[static_cast<std::size_t>(ProgramKind::Mesh)], "uInstances", 1);
  SetSampler(programs[static_cast<std::size_t>(ProgramKind::Quad)], "uAtlas", 0);
  return true;
}

void GlResources::CreateStreams() {
  // Trails: a triangle list of positions and colours.
  glGenVertexArrays(1, &trail.vao);
  glGenBuffers(1, &trail.buffer.id);
  state.BindVertexArray(trail.vao);
  trail.buffer.Reserve(GL_ARRAY_BUFFER, kTrailVertexRoom * sizeof(TrailVertex));
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(TrailVertex),
                        BufferOffset(offsetof(TrailVertex, position)));
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(TrailVertex),
                        BufferOffset(offsetof(TrailVertex, color)));
  // Quads: four vertices a quad, each with the quad's values, drawn as indexed triangles.
  glGenBuffers(1, &quadIndices.id);
  for (std::size_t s = 0; s < kQuadStreamCount; ++s) {
    Stream& q = quads[s];
    glGenVertexArrays(1, &q.vao);
    glGenBuffers(1, &q.buffer.id);
    state.BindVertexArray(q.vao);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndices.id);
    q.buffer.Reserve(GL_ARRAY_BUFFER, 4 * kQuadRoom * sizeof(QuadVertex));
    const auto attribute = [](GLuint index, GLint size, std::size_t offset) {
      glEnableVertexAttribArray(index);
      glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                            BufferOffset(offset));
    };
    attribute(0, 2, offsetof(QuadVertex, corner));
    const std::size_t quad = offsetof(QuadVertex, quad);
    attribute(1, 3, quad + offsetof(QuadInstance, center));
    attribute(2, 3, quad + offsetof(QuadInstance, axisX));
    attribute(3, 3, quad + offsetof(QuadInstance, axisY));
    attribute(4, 4, quad + offsetof(QuadInstance, color));
    attribute(5, 4, quad + offsetof(QuadInstance, params));
    attribute(6, 4, quad + offsetof(QuadInstance, texRect));
    attribute(7, 4, quad + offsetof(QuadInstance, outline));
  }
  // The indices are shared by every stream and cost little: room for the busiest run of a level
  // up front, so that growing them (on the heap too) never happens during play.
  ReserveQuadIndices(kQuadIndexRoom);
  state.BindVertexArray(0);
}

void GlResources::ReserveQuadIndices(std::size_t count) {
  if (count <= quadIndexRoom) return;
  quadIndexRoom = std::max(count, 2 * quadIndexRoom);
  quadIndexScratch_.clear();
  quadIndexScratch_.reserve(6 * quadIndexRoom);
  for (std::uint32_t q = 0; q < quadIndexRoom; ++q)
    for (const std::uint32_t corner : {0u, 1u, 2u, 2u, 1u, 3u})
      quadIndexScratch_.push_back(4 * q + corner);
  // Through the copy target, which no vertex array holds.
  quadIndices.Upload(GL_COPY_WRITE_BUFFER, quadIndexScratch_.data(),
                     quadIndexScratch_.size() * sizeof(std::uint32_t));
}

void GlResources::CreateTextures() {
  const BakedFont& font = DefaultFont();
  glActiveTexture(GL_TEXTURE0);
  glGenTextures(1, &atlasTexture);
  glBindTexture(GL_TEXTURE_2D, atlasTexture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.width, font.height, 0, GL_RED, GL_UNSIGNED_BYTE,
               font.Pixels());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // The instance texture is read texel by texel (texelFetch): no filtering, no mipmaps.
  glActiveTexture(GL_TEXTURE1);
  glGenTextures(1, &instances.id);
  glBindTexture(GL_TEXTURE_2D, instances.id);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  instances.Reserve(kInstanceRoom);
}

void GlResources::Release() {
  if (!initialized) return;
  for (const Program& p : programs) glDeleteProgram(p.id);
  std::vector<GLuint> buffers = {quadIndices.id, trail.buffer.id};
  std::vector<GLuint> arrays = {emptyVao, trail.vao};
  for (const Stream& q : quads) {
    buffers.push_back(q.buffer.id);
    arrays.push_back(q.vao);
  }
  for (const auto& [key, g] : meshes) {
    buffers.push_back(g.vbo);
    buffers.push_back(g.ibo);
    arrays.push_back(g.vao);
  }
  glDeleteBuffers(static_cast<GLsizei>(buffers.size()), buffers.data());
  glDeleteVertexArrays(static_cast<GLsizei>(arrays.size()), arrays.data());
  const GLuint textures[] = {atlasTexture, instances.id};
  glDeleteTextures(2, textures);
  Forget();
}

void GlResources::Forget() {
  programs = {};
  emptyVao = atlasTexture = 0;
  quadIndices = DynamicBuffer{};
  quadIndexRoom = 0;
  instances = InstanceTexture{};
  trail = Stream{};
  quads = {};
  meshes.clear();
  state.Forget();
  initialized = false;
}

const GpuMesh* GlResources::MeshFor(const Mesh& m, std::size_t& bytesUploaded) {
  auto it = std::find_if(meshes.begin(), meshes.end(), [&](const auto& e) { return e.first == m; });
  if (it == meshes.end()) {
    MeshGeometry::Generate(m, geometry_, geometryScratch_);
    GpuMesh g;
    if (!geometry_.indices.empty()) {
      g = UploadGeometry(geometry_, state);
      bytesUploaded += geometry_.vertices.size() * sizeof(MeshVertex) +
                       geometry_.indices.size() * sizeof(std::uint16_t);
    }
    meshes.emplace_back(m, g);
    it = meshes.end() - 1;
  }
  return it->second.indexCount ? &it->second : nullptr;
}

}  // namespace engine::gfx
