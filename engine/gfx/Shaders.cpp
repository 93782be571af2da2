#include "engine/gfx/Shaders.h"

#include "engine/gfx/GlslText.h"

namespace engine::gfx::shaders {

// Fog shared by the world programs: x start, y end, z density, w mode (0 none, 1 linear, 2 exp,
// 3 exp squared), as Fog::Amount computes it. It is worked out per vertex, linear fog unclamped:
// interpolated across the triangle and clamped per pixel, it matches the per-pixel sum to well
// under a shade of a colour, at a fraction of a software renderer's cost per pixel.
#define PRISMHOP_VERTEX_FOG_GLSL                                 \
  "uniform vec4 uFog;\n"                                         \
  "uniform vec3 uEye;\n"                                         \
  "float FogAtVertex(float d) {\n"                               \
  "  if (uFog.w < 0.5) return 0.0;\n"                            \
  "  if (uFog.w < 1.5) {\n"                                      \
  "    float span = uFog.y - uFog.x;\n"                          \
  "    if (span <= 0.0) return d >= uFog.y ? 1.0 : 0.0;\n"       \
  "    return (d - uFog.x) / span;\n"                            \
  "  }\n"                                                        \
  "  float k = uFog.z * d;\n"                                    \
  "  return uFog.w < 2.5 ? 1.0 - exp(-k) : 1.0 - exp(-k * k);\n" \
  "}\n"

// The background lies on the far plane: drawn after the opaque meshes, it fills only what they
// left uncovered.
constexpr char kBackgroundVertexText[] = R"(#version 300 es
out float vT;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vT = p.y;  // 0 at the bottom edge, 1 at the top edge of the screen
  gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

constexpr char kBackgroundFragmentText[] = R"(#version 300 es
precision mediump float;
in float vT;
uniform vec3 uTop;
uniform vec3 uBottom;
out vec4 oColor;
void main() {
  // A touch of smoothstep keeps the middle from looking like a flat band.
  float t = smoothstep(0.0, 1.0, clamp(vT, 0.0, 1.0));
  oColor = vec4(mix(uBottom, uTop, t), 1.0);
}
)";

// The mesh vertex shader finds an instance's matrix at 256 matrices a row.
static_assert(kInstancesPerRow == 256);

// The draw's values, shared by both stages of the mesh program: the material's colour; its
// emission (rgb) and unlit switch (a); its rim amount (x) and where the draw's instances start in
// the instance texture (y).
#define PRISMHOP_MESH_DRAW_GLSL "uniform vec4 uDraw[3];\n"

constexpr char kMeshVertexText[] =
    "#version 300 es\n" PRISMHOP_MESH_DRAW_GLSL PRISMHOP_VERTEX_FOG_GLSL R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
// The frame's model matrices, a column a texel, 256 matrices to a row.
uniform highp sampler2D uInstances;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out float vFog;
flat out float vOpacity;
mat4 InstanceModel() {
  int i = int(uDraw[2].y + 0.5) + gl_InstanceID;
  ivec2 t = ivec2((i % 256) * 4, i / 256);
  return mat4(texelFetch(uInstances, t, 0), texelFetch(uInstances, t + ivec2(1, 0), 0),
              texelFetch(uInstances, t + ivec2(2, 0), 0), texelFetch(uInstances, t + ivec2(3, 0), 0));
}
void main() {
  mat4 model = InstanceModel();
  // The bottom row of an affine matrix is known: its first entry carries the renderer's fade.
  vOpacity = 1.0 - model[0].w;
  model[0].w = 0.0;
  vec4 world = model * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  mat3 m = mat3(model);
  vNormal = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1])) * aNormal;
  vFog = FogAtVertex(length(uEye - world.xyz));
  gl_Position = uViewProjection * world;
}
)";

// The mesh vertex stage turns normals with the cofactor matrix, the inverse transpose times the
// determinant: the same direction once normalized, up to a sign the fragment stage settles anyway
// (it turns normals to the eye).
// Every operation here is paid for each pixel of every mesh, which a software renderer feels: the
// fog comes from the vertices, and the powers are products (the specular's is the 40th). Thin
// shapes are seen from both sides.
constexpr char kMeshFragmentText[] =
    "#version 300 es\nprecision highp float;\n" PRISMHOP_MESH_DRAW_GLSL R"(
in vec3 vWorld;
in vec3 vNormal;
in float vFog;
flat in float vOpacity;
uniform vec3 uFogColor;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uEye;
out vec4 oColor;
void main() {
  vec4 base = uDraw[0];
  vec3 emission = uDraw[1].rgb;
  float unlit = uDraw[1].a;
  float rimAmount = uDraw[2].x;
  vec3 toEye = uEye - vWorld;
  vec3 v = toEye * inversesqrt(max(dot(toEye, toEye), 1e-8));
  vec3 n = normalize(vNormal);
  float nv = dot(n, v);
  n = nv < 0.0 ? -n : n;
  nv = abs(nv);
  // Wrapped diffuse: softer terminator, friendlier on a casual game's rounded shapes.
  float diffuse = clamp(dot(n, uToLight) * 0.8 + 0.2, 0.0, 1.0);
  float s = max(dot(n, normalize(uToLight + v)), 0.0);
  float s8 = s * s;
  s8 *= s8;
  s8 *= s8;
  float s32 = s8 * s8;
  s32 *= s32;
  float specular = s32 * s8 * 0.25;
  float r = 1.0 - nv;
  float rim = r * r * r * rimAmount;
  vec3 lit = base.rgb * (uAmbient + uLightColor * diffuse) + uLightColor * specular
             + rim * mix(base.rgb, vec3(1.0), 0.5);
  vec3 color = mix(lit, base.rgb, unlit) + emission;
  color = mix(color, uFogColor, clamp(vFog, 0.0, 1.0));
  oColor = vec4(color, base.a * vOpacity);
}
)";

constexpr char kTrailVertexText[] = "#version 300 es\n" PRISMHOP_VERTEX_FOG_GLSL R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
out float vFog;
void main() {
  vColor = aColor;
  vFog = FogAtVertex(length(uEye - aPosition));
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

constexpr char kTrailFragmentText[] = R"(#version 300 es
precision highp float;
in vec4 vColor;
in float vFog;
uniform vec3 uFogColor;
out vec4 oColor;
void main() {
  vec3 rgb = mix(vColor.rgb, uFogColor, clamp(vFog, 0.0, 1.0));
  float a = clamp(vColor.a, 0.0, 1.0);
  oColor = vec4(rgb * a, a);
}
)";

constexpr char kQuadVertexText[] = "#version 300 es\n" PRISMHOP_VERTEX_FOG_GLSL R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec3 aCenter;
layout(location = 2) in vec3 aAxisX;
layout(location = 3) in vec3 aAxisY;
layout(location = 4) in vec4 aColor;
layout(location = 5) in vec4 aParams;
layout(location = 6) in vec4 aTexRect;
layout(location = 7) in vec4 aOutline;
uniform mat4 uViewProjection;
uniform float uFogOn;
out vec2 vUv;
out vec2 vTex;
out vec4 vColor;
out vec4 vParams;
out vec4 vOutline;
out float vFog;
void main() {
  vec3 world = aCenter + aAxisX * aCorner.x + aAxisY * aCorner.y;
  vUv = aCorner + 0.5;
  vTex = mix(aTexRect.xy, aTexRect.zw, vUv);
  vColor = aColor;
  vParams = aParams;
  vOutline = aOutline;
  vFog = uFogOn > 0.5 ? FogAtVertex(length(uEye - world)) : 0.0;
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// The quad program's fragment stage after its #version line: the full program draws every shape,
// and the plain one (PRISMHOP_PLAIN_QUADS defined) only rectangles without an outline or a fill,
// soft discs and halos, with the very same sums. A software renderer runs every branch of a
// shader for every pixel, so a frame's particles and full-screen fades cost far less that way.
constexpr char kQuadFragmentBodyText[] = R"(precision highp float;
in vec2 vUv;
in vec2 vTex;
in vec4 vColor;
in vec4 vParams;
in vec4 vOutline;
in float vFog;
uniform sampler2D uAtlas;
uniform vec3 uFogColor;
out vec4 oColor;

// Coverage of a signed distance (negative inside), anti-aliased over one pixel.
float Cover(float d) {
  float w = max(fwidth(d), 1e-5);
  return clamp(0.5 - d / w, 0.0, 1.0);
}
float Box(vec2 p, vec2 halfSize, float r) {
  vec2 q = abs(p) - halfSize + r;
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
float Segment(vec2 p, vec2 a, vec2 b) {
  vec2 pa = p - a, ba = b - a;
  float h = clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0);
  return length(pa - ba * h);
}
float Hand(vec2 p) {
  float finger = Segment(p, vec2(-0.02, 0.02), vec2(-0.02, 0.36)) - 0.085;
  float palm = Box(p - vec2(0.04, -0.2), vec2(0.2, 0.17), 0.09);
  float thumb = Segment(p, vec2(-0.14, -0.1), vec2(-0.3, 0.05)) - 0.07;
  float knuckles = Segment(p, vec2(0.1, -0.02), vec2(0.2, -0.02)) - 0.08;
  return min(min(finger, palm), min(thumb, knuckles));
}
float Arrows(vec2 p) {
  vec2 q = vec2(abs(p.x), p.y);  // mirrored: one chevron each side
  float chevron = min(Segment(q, vec2(0.28, 0.16), vec2(0.44, 0.0)),
                      Segment(q, vec2(0.28, -0.16), vec2(0.44, 0.0))) - 0.045;
  float dash = Segment(q, vec2(0.06, 0.0), vec2(0.2, 0.0)) - 0.03;
  return min(chevron, dash);
}
// A cut gem seen from the side: a flat table, a crown and a pointed pavilion.
float Gem(vec2 p) {
  vec2 q = vec2(abs(p.x), p.y);
  float top = q.y - 0.36;
  float crown = dot(q - vec2(0.26, 0.36), normalize(vec2(0.2, 0.16)));
  float pavilion = dot(q - vec2(0.44, 0.14), normalize(vec2(0.56, -0.44)));
  return max(max(top, crown), pavilion);
}
float Perfect(vec2 p) {
  float r = length(p);
  float ring = abs(r - 0.4) - 0.055;
  // A four-pointed sparkle in the middle.
  vec2 a = abs(p);
  float star = (pow(a.x, 0.6) + pow(a.y, 0.6)) - pow(0.22, 0.6);
  return min(ring, star * 0.5);
}

// The colour cues: three silhouettes that stay apart when seen flat on a tile from behind, small
// and at a slant. The triangle is the widest, as its corners take the least room.
float CueTriangle(vec2 p) {
  p.x = abs(p.x) - 0.46;
  p.y += 0.3984;  // its box centred: a third of its height below the centroid, plus a sixth
  if (p.x + 1.7320508 * p.y > 0.0) p = vec2(p.x - 1.7320508 * p.y, -1.7320508 * p.x - p.y) * 0.5;
  p.x -= clamp(p.x, -0.92, 0.0);
  return -length(p) * sign(p.y) - 0.04;
}
float CueShape(int shape, vec2 p) {
  if (shape == 10) return length(p) - 0.46;
  if (shape == 11) return CueTriangle(p);
  return Box(p, vec2(0.4), 0.07);
}
// A trapezoid about the y axis: half width r1 at y = -h, r2 at y = h (exact, so that its
// outline keeps its width at the sharp corners).
float Trapezoid(vec2 p, float r1, float r2, float h) {
  vec2 k1 = vec2(r2, h), k2 = vec2(r2 - r1, 2.0 * h);
  p.x = abs(p.x);
  vec2 ca = vec2(p.x - min(p.x, p.y < 0.0 ? r1 : r2), abs(p.y) - h);
  vec2 cb = p - k1 + k2 * clamp(dot(k1 - p, k2) / dot(k2, k2), 0.0, 1.0);
  float s = cb.x < 0.0 && ca.y < 0.0 ? -1.0 : 1.0;
  return s * sqrt(min(dot(ca, ca), dot(cb, cb)));
}
// One sound wave: an arc about the cone's mouth, a quarter turn wide.
float Wave(vec2 p, float r) {
  vec2 q = vec2(abs(p.y), p.x + 0.02);
  return (q.x > q.y ? length(q - 0.7071 * r) : abs(length(q) - r)) - 0.045;
}
// A loudspeaker facing right, its magnet and its cone (the mouth at x -0.02), and two sound waves
// or, muted, a cross where they would be.
float Speaker(vec2 p, bool muted) {
  float magnet = Box(p - vec2(-0.3, 0.0), vec2(0.08, 0.11), 0.03);
  float cone = Trapezoid(vec2(p.y, p.x + 0.12), 0.1, 0.28, 0.09) - 0.015;
  float sound = muted ? Segment(abs(p - vec2(0.23, 0.0)), vec2(0.0), vec2(0.12)) - 0.045
                      : min(Wave(p, 0.2), Wave(p, 0.34));
  return min(min(magnet, cone), sound);
}
// The colour-cue switch: the three cue shapes in a cluster, the triangle on top.
float Cues(vec2 p) {
  float triangle = CueShape(11, (p - vec2(0.0, 0.23)) / 0.4);
  float circle = CueShape(10, (p + vec2(0.24, 0.19)) / 0.4);
  float square = CueShape(12, (p - vec2(0.24, -0.19)) / 0.4);
  return min(triangle, min(circle, square)) * 0.4;
}

// A soft disc (shape 1), or a halo (shape 2) with its hole: coverage by the distance from the
// middle.
float SoftCover(int shape, vec2 p) {
  float r = length(p) * 2.0;
  if (shape == 1) return 1.0 - smoothstep(0.25, 1.0, r);
  float inner = vParams.z;
  float t = clamp((r - inner) / max(1.0 - inner, 1e-3), 0.0, 1.0);
  return exp(-t * t * 4.0) * (1.0 - smoothstep(0.9, 1.0, r)) * smoothstep(inner * 0.7, inner, r);
}

// A partly filled image (a progress bar, a pie) shows only its filled part.
void DiscardOutsideFill(int shape, vec2 p) {
  int fillMethod = (shape == 2) ? 0 : int(vParams.z + 0.5);
  float amount = vParams.y;
  if (fillMethod == 1 && vUv.x > amount) discard;
  if (fillMethod == 2 && vUv.x < 1.0 - amount) discard;
  if (fillMethod == 3 && vUv.y > amount) discard;
  if (fillMethod == 4 && vUv.y < 1.0 - amount) discard;
  if (fillMethod >= 5) {
    float angle = fillMethod == 5 ? atan(p.x, p.y) : atan(-p.x, p.y);
    if (angle < 0.0) angle += 6.2831853;
    if (angle > amount * 6.2831853) discard;
  }
}

void main() {
  int shape = int(vParams.x + 0.5);
  vec2 p = vUv - 0.5;
  vec4 color = vColor;
  float a = 1.0;
  bool additive = false;
#ifdef PRISMHOP_PLAIN_QUADS
  if (shape == 1 || shape == 2) {
    a = SoftCover(shape, p);
    additive = shape == 2;
  }
#else
  float aspect = max(vParams.w, 1e-3);  // width / height of the quad

  if (shape == 8) {
    // SDF text: 0.5 is the glyph's edge; the outline grows outwards by vParams.z of the field.
    float d = texture(uAtlas, vTex).r;
    float w = max(fwidth(d) * 0.75, 1e-4);
    float fill = smoothstep(0.5 - w, 0.5 + w, d);
    float ow = vParams.z;
    float edge = ow > 0.0 ? smoothstep(0.5 - ow - w, 0.5 - ow + w, d) : 0.0;
    float fa = fill * clamp(color.a, 0.0, 1.0);
    float oa = edge * clamp(vOutline.a, 0.0, 1.0) * clamp(color.a, 0.0, 1.0);
    vec3 rgb = color.rgb * fa + vOutline.rgb * oa * (1.0 - fa);
    float alpha = fa + oa * (1.0 - fa);
    if (alpha <= 0.002) discard;
    oColor = vec4(rgb, alpha);
    return;
  }

  vec2 q = aspect >= 1.0 ? p * vec2(aspect, 1.0) : p * vec2(1.0, 1.0 / aspect);
  vec2 halfSize = aspect >= 1.0 ? vec2(aspect * 0.5, 0.5) : vec2(0.5, 0.5 / aspect);
  // An outlined image: its quad was grown by the band (vTex.x, in quad units); the shape keeps
  // its size, vTex.y of the quad's shorter side.
  float band = vTex.x;
  float unit = band > 0.0 ? vTex.y : 1.0;
  halfSize -= band;
  float d = 1e3;  // signed distance to the shape's outline, quad units (shapes that have one)
  if (shape == 0 && band > 0.0) {
    d = Box(q, halfSize, 0.0);
  } else if (shape == 1 || shape == 2) {
    a = SoftCover(shape, p);
    additive = shape == 2;
  } else if (shape == 3) {
    d = Box(q, halfSize, min(halfSize.x, halfSize.y));
  } else if (shape == 4) {
    d = length(q) - min(halfSize.x, halfSize.y);
  } else if (shape == 5) {
    d = Hand(q / unit) * unit;
  } else if (shape == 6) {
    d = Arrows(q / unit) * unit;
  } else if (shape == 7) {
    d = Perfect(q / unit) * unit;
  } else if (shape == 9) {
    d = Gem(q / unit) * unit;
  } else if (shape >= 10 && shape <= 12) {
    // A cue fills its quad, band and all, and stretches with it: a cue made longer down the track
    // than across it looks even from the camera's slant.
    d = CueShape(shape, p) + band;
  } else if (shape == 13 || shape == 14) {
    d = Speaker(q / unit, shape == 14) * unit;
  } else if (shape == 15) {
    d = Cues(q / unit) * unit;
  }
  if (d < 1e2) a = Cover(d);

  DiscardOutsideFill(shape, p);
#endif

  color.rgb = mix(color.rgb, uFogColor, clamp(vFog, 0.0, 1.0));
  float alpha = a * clamp(color.a, 0.0, 1.0);
#ifndef PRISMHOP_PLAIN_QUADS
  if (band > 0.0 && d < 1e2) {
    // The band under the shape: the fill covers it where both are drawn.
    float oa = Cover(d - band) * clamp(vOutline.a, 0.0, 1.0);
    vec3 rgb = color.rgb * alpha + vOutline.rgb * oa * (1.0 - alpha);
    float total = alpha + oa * (1.0 - alpha);
    if (total <= 0.002) discard;
    oColor = vec4(rgb, total);
    return;
  }
#endif
  if (alpha <= 0.002) discard;
  oColor = vec4(color.rgb * alpha, additive ? 0.0 : alpha);
}
)";

// What goes to the driver: each source without its comments and indentation.
#define PRISMHOP_MINIFIED(name, text)                                       \
  constexpr auto name##Minified = MinifyGlsl<MinifiedGlslSize(text)>(text); \
  const char* const name = name##Minified.data();
PRISMHOP_MINIFIED(kBackgroundVertex, kBackgroundVertexText)
PRISMHOP_MINIFIED(kBackgroundFragment, kBackgroundFragmentText)
PRISMHOP_MINIFIED(kMeshVertex, kMeshVertexText)
PRISMHOP_MINIFIED(kMeshFragment, kMeshFragmentText)
PRISMHOP_MINIFIED(kTrailVertex, kTrailVertexText)
PRISMHOP_MINIFIED(kTrailFragment, kTrailFragmentText)
PRISMHOP_MINIFIED(kQuadVertex, kQuadVertexText)
#undef PRISMHOP_MINIFIED

// Both quad programs' fragment stages share one body, which the download then holds once: only
// their heads differ.
constexpr auto kQuadFragmentBody =
    MinifyGlsl<MinifiedGlslSize(kQuadFragmentBodyText)>(kQuadFragmentBodyText);
const ShaderSource kQuadFragment{"#version 300 es\n", kQuadFragmentBody.data()};
const ShaderSource kPlainQuadFragment{"#version 300 es\n#define PRISMHOP_PLAIN_QUADS\n",
                                      kQuadFragmentBody.data()};

#undef PRISMHOP_VERTEX_FOG_GLSL
#undef PRISMHOP_MESH_DRAW_GLSL

}  // namespace engine::gfx::shaders
