// Shaders: the GLSL ES 3.00 source of the renderer's programs; the same text compiles on OpenGL ES
// 3 and WebGL2.
#pragma once

namespace engine::gfx::shaders {

// The background: a full-screen triangle from gl_VertexID, the two colours blended bottom to top.
extern const char* const kBackgroundVertex;
extern const char* const kBackgroundFragment;
// Instanced lit meshes: per-vertex position and normal, per-instance model matrix.
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
// Ribbon trails: coloured strips built on the CPU.
extern const char* const kTrailVertex;
extern const char* const kTrailFragment;
// Instanced quads — particles, halos, sprites, HUD images and SDF text glyphs — with the shape
// drawn by the fragment shader; premultiplied alpha (alpha 0 adds).
extern const char* const kQuadVertex;
extern const char* const kQuadFragment;

}  // namespace engine::gfx::shaders
