// GlResources: every GL object the renderer creates in its context — the programs and their
// uniform locations, the streams a frame uploads into (the instance texture of the mesh draws,
// the trail triangles, the quads of each quad run) each with its vertex array made once, the font
// atlas, and the buffers and vertex array of each distinct mesh, made the first time a frame draws
// it. Texture unit 0 holds the atlas and unit 1 the instance texture for the renderer's life, and
// unit 1 stays the active one.
#pragma once

#include <GLES3/gl3.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/gfx/FrameView.h"
#include "engine/gfx/GlState.h"
#include "engine/gfx/MeshGeometry.h"
#include "engine/gfx/Pipeline.h"
#include "engine/gfx/ShaderProgram.h"
#include "engine/render/Mesh.h"

namespace engine::gfx {

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
};

struct Program {
  GLuint id = 0;
  GLint viewProjection = -1, eye = -1, fog = -1, fogColor = -1;
  GLint toLight = -1, lightColor = -1, ambient = -1;
  GLint draw = -1, drawPlacement = -1;  // the mesh program's uDraw[0] and uDraw[2]
  GLint top = -1, bottom = -1, fogOn = -1;
};

// A buffer the frame's data is streamed into, grown (doubling) as frames need more.
struct DynamicBuffer {
  GLuint id = 0;
  std::size_t capacity = 0;
  // Room for bytes up front (the buffer bound at target).
  void Reserve(GLenum target, std::size_t bytes);
  // Uploads bytes into the buffer bound at target; returns how many went up.
  std::size_t Upload(GLenum target, const void* data, std::size_t bytes);
};

// A stream of vertices or instances with the vertex array that reads it, made once.
struct Stream {
  DynamicBuffer buffer;
  GLuint vao = 0;
};

// The frame's model matrices as an RGBA32F texture, a matrix column a texel (see
// shaders::kInstanceTextureWidth), grown by rows as frames need more.
struct InstanceTexture {
  GLuint id = 0;
  int rows = 0;
  // Room for count matrices up front.
  void Reserve(std::size_t count);
  // Uploads the matrices (bound on the active unit); returns the bytes that went up.
  std::size_t Upload(const std::vector<Mat4>& matrices);
};

// One corner of a quad as the quad program reads it: the quads go out as plain triangles, four
// corners and six indices each, rather than as instances of one quad. Attributes read per
// instance cost a software renderer (SwiftShader, which browsers fall back on) dearly: a frame's
// hundred-odd particles drawn that way cost about as much as all its meshes.
struct QuadVertex {
  Vec2 corner;  // -0.5 or 0.5 along the quad's axes
  QuadInstance quad;
};

// The quad runs of a frame (see FrameView), each with a stream of its own so that every one starts
// at its first instance: the world effects' runs, the labels' and the HUD's, in that order.
constexpr std::size_t kQuadStreamCount = 2 * FrameView::kMaxQuadRuns + 1;

struct GlResources {
  bool initialized = false;
  GlState state;
  std::array<Program, kProgramCount> programs;  // by ProgramKind
  GLuint emptyVao = 0;  // the background's full-screen triangle comes from gl_VertexID
  InstanceTexture instances;
  Stream trail;
  std::array<Stream, kQuadStreamCount> quads;
  // The quad streams' indices (32-bit), shared by every quad stream's vertex array: six a quad,
  // for as many quads as the largest run so far.
  DynamicBuffer quadIndices;
  std::size_t quadIndexRoom = 0;  // in quads
  GLuint atlasTexture = 0;
  std::vector<std::pair<Mesh, GpuMesh>> meshes;  // a level's few distinct meshes, found by search

  // Creates everything in the current context; on failure error is one line naming what failed.
  bool Init(std::string& error);
  // Asks the driver to compile and link every program, without waiting (Init waits, last).
  void StartPrograms();
  // The programs asked for are gone with their context.
  void ForgetPrograms();
  // Deletes every GL object (the context is still there), then forgets them.
  void Release();
  // Forgets every GL object without deleting it (the context is gone).
  void Forget();
  const Program& program(ProgramKind kind) const {
    return programs[static_cast<std::size_t>(kind)];
  }
  // The mesh's buffers and vertex array, made on first use (adding their size to bytesUploaded,
  // and leaving its vertex array bound); null for a mesh with no triangles.
  const GpuMesh* MeshFor(const Mesh& m, std::size_t& bytesUploaded);
  // Indices for at least that many quads (growing by doubling).
  void ReserveQuadIndices(std::size_t quads);

 private:
  bool LinkPrograms(std::string& error);
  void CreateStreams();
  void CreateTextures();

  MeshGeometry geometry_;  // the scratch new meshes are generated in
  MeshGeometry::Scratch geometryScratch_;
  std::vector<std::uint32_t> quadIndexScratch_;
  std::array<PendingProgram, kProgramCount> pending_{};
  bool programsStarted_ = false;
};

// A byte offset into the bound buffer, as the attribute pointer calls take it.
inline const void* BufferOffset(std::size_t bytes) {
  return reinterpret_cast<const void*>(bytes);
}

}  // namespace engine::gfx
