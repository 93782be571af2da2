// GlResources: every GL object the renderer creates in its context — the four programs and their
// uniform locations, the dynamic buffers a frame uploads into, the font atlas and the vertex
// buffers of each distinct mesh, made the first time a frame draws it.
#pragma once

#include <GLES3/gl3.h>

#include <cstddef>
#include <string>
#include <unordered_map>

#include "engine/render/Mesh.h"

namespace engine::gfx {

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
};

struct Program {
  GLuint id = 0;
  GLint viewProjection = -1, eye = -1, fog = -1, fogColor = -1;
  GLint color = -1, emission = -1, toLight = -1, lightColor = -1, ambient = -1, unlit = -1,
        rim = -1;
  GLint top = -1, bottom = -1, fogOn = -1, atlas = -1;
};

// A buffer the frame's data is streamed into, grown (doubling) as frames need more.
struct DynamicBuffer {
  GLuint id = 0;
  std::size_t capacity = 0;
  // Uploads bytes into the buffer bound at target; returns how many went up.
  std::size_t Upload(GLenum target, const void* data, std::size_t bytes);
};

struct GlResources {
  bool initialized = false;
  Program background, mesh, trail, quad;
  GLuint emptyVao = 0;           // the background's full-screen triangle comes from gl_VertexID
  DynamicBuffer instanceBuffer;  // model matrices of the frame's mesh instances
  DynamicBuffer quadBuffer;      // the frame's quad instances
  DynamicBuffer trailBuffer;     // the frame's trail triangles
  GLuint quadCornerVbo = 0, quadVao = 0, trailVao = 0;
  GLuint atlasTexture = 0;
  std::unordered_map<Mesh, GpuMesh, MeshHash> meshes;

  // Creates everything in the current context; on failure error is one line naming what failed.
  bool Init(std::string& error);
  // Deletes every GL object (the context is still there), then forgets them.
  void Release();
  // Forgets every GL object without deleting it (the context is gone).
  void Forget();
  // The mesh's buffers, made on first use (adding their size to bytesUploaded); null for a mesh
  // with no triangles.
  const GpuMesh* MeshFor(const Mesh& m, std::size_t& bytesUploaded);

 private:
  bool LinkPrograms(std::string& error);
  void CreateQuadArrays();
  void CreateTrailArrays();
  void CreateAtlas();
};

// A byte offset into the bound buffer, as the attribute pointer calls take it.
inline const void* BufferOffset(std::size_t bytes) {
  return reinterpret_cast<const void*>(bytes);
}

}  // namespace engine::gfx
