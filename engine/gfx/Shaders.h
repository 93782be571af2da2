// Shaders: the GLSL ES 3.00 source of the renderer's programs; the same text compiles on OpenGL ES
// 3 and WebGL2.
#pragma once

#include "engine/gfx/ShaderSource.h"

namespace engine::gfx::shaders {

// Width in texels of the mesh program's instance texture: 256 model matrices a row.
constexpr int kInstanceTextureWidth = 1024;
constexpr int kInstancesPerRow = kInstanceTextureWidth / 4;

// The background: a full-screen triangle from gl_VertexID, the two colours blended bottom to top.
extern const char* const kBackgroundVertex;
extern const char* const kBackgroundFragment;
// Instanced lit meshes: per-vertex position and normal; each instance's model matrix read from the
// instance texture (kInstanceTextureWidth texels a row, a matrix column a texel), from the draw's
// first instance on.
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
// Ribbon trails: coloured strips built on the CPU.
extern const char* const kTrailVertex;
extern const char* const kTrailFragment;
// Instanced quads — particles, halos, sprites, HUD images and SDF text glyphs — with the shape
// drawn by the fragment shader; premultiplied alpha (alpha 0 adds).
extern const char* const kQuadVertex;
extern const ShaderSource kQuadFragment;
// The same body for plain quads only (see QuadInstance::plain): rectangles without an outline
// or a fill, soft discs and halos, drawn exactly as kQuadFragment draws them, at a fraction of the
// cost.
extern const ShaderSource kPlainQuadFragment;

}  // namespace engine::gfx::shaders
