/*
 * Draws a World with OpenGL ES 3, from one walk over its live components to the last HUD quad.
 * Render gathers the components, clears, and draws the gradient, the instanced mesh batches, the
 * trails, the world quads and the screen quads; the blended draws write no depth, so this order
 * decides what covers what. The build steps fill lists held in Impl, which go up into buffers that
 * grow as needed, and a mesh gets its GL objects when it is first drawn. Init must succeed before
 * anything appears, with the context current. After a lost context the handles are dropped and
 * Init builds them anew.
 */
#include "engine/gfx/Renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/World.h"
#include "engine/gfx/BatchPlan.h"
#include "engine/gfx/FontAtlas.h"
#include "engine/gfx/KeepOnScreen.h"
#include "engine/gfx/MeshGeometry.h"
#include "engine/gfx/ShaderProgram.h"
#include "engine/gfx/Shaders.h"
#include "engine/gfx/TrailStrip.h"
#include "engine/render/BackgroundGradient.h"
#include "engine/render/Camera.h"
#include "engine/render/CanvasGroup.h"
#include "engine/render/Fog.h"
#include "engine/render/Glow.h"
#include "engine/render/Image.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBatcher.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RectTransform.h"
#include "engine/render/RibbonTrail.h"
#include "engine/render/Shadow.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextLabel.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"

namespace engine::gfx {
namespace {

// Shapes the quad program draws (the fragment shader's shape numbers).
enum class Shape : int {
  // The values are spelled out because they travel to the shader as floats in params.x;
  // renumbering one here means renumbering it there.
  Rect = 0,
  SoftDisc = 1,
  Halo = 2,
  Rounded = 3,
  Circle = 4,
  Hand = 5,
  Arrows = 6,
  Perfect = 7,
  Text = 8,
  Gem = 9
};

Shape SpriteShape(const std::string& name) {
  if (name == "rounded") return Shape::Rounded;
  if (name == "circle") return Shape::Circle;
  if (name == "hand") return Shape::Hand;
  if (name == "swipe_arrows") return Shape::Arrows;
  if (name == "perfect") return Shape::Perfect;
  if (name == "gem") return Shape::Gem;
  return Shape::Rect;  // "white", empty and unknown names: a plain tinted rectangle
}

// Uploaded as raw bytes. DrawQuads describes the fields to GL as attributes 1 to 7 with offsetof,
// so a new field needs an attribute there, a wider loop in Init and an input in the vertex shader.
struct QuadInstance {
  Vec3 center;
  Vec3 axisX;
  Vec3 axisY;
  Vec4 color;
  Vec4 params;   // shape, fill amount, fill method | halo inner radius | outline width, aspect
  Vec4 texRect;  // glyph: u0 v0 u1 v1 | image: outline width and shape scale, twice (see AddImage)
  Vec4 outline;  // glyph outline colour
};

// Where 2D layout coordinates go: origin + right * x + up * y (world or screen pixels).
struct Basis {
  Vec3 origin{0.f};
  Vec3 right{1.f, 0.f, 0.f};
  Vec3 up{0.f, 1.f, 0.f};
  Vec3 At(float x, float y) const { return origin + right * x + up * y; }
};

// An indexCount of 0 marks a mesh that produced no triangles. It owns no GL objects but stays in
// the cache, so the shape is not generated again on later frames.
struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
};

// One struct serves the four programs, though none needs the full set of uniforms. A location of
// -1 means the program lacks that uniform, and GL silently ignores values sent to it.
struct Program {
  GLuint id = 0;
  GLint viewProjection = -1, eye = -1, fog = -1, fogColor = -1;
  GLint color = -1, emission = -1, toLight = -1, lightColor = -1, ambient = -1, unlit = -1,
        rim = -1;
  GLint top = -1, bottom = -1, fogOn = -1, atlas = -1;
};

Vec4 ToVec4(const Color& c) {
  return {c.r, c.g, c.b, c.a};
}
Vec3 ToVec3(const Color& c) {
  return {c.r, c.g, c.b};
}

// Builds the program and looks up its uniform locations by name. The locations belong to this one
// link of the program, so they have to be fetched again whenever it is rebuilt.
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

// Grows a dynamic buffer to hold bytes (doubling, so it settles after warm-up) and uploads them.
void Upload(GLenum target, GLuint buffer, std::size_t& capacity, const void* data,
            std::size_t bytes) {
  // The buffer stays bound to target on return. Growing replaces its storage but keeps its name,
  // so attribute pointers already recorded in a vertex array remain valid.
  glBindBuffer(target, buffer);
  if (bytes > capacity) {
    // With 1000 bytes held, a need of 1100 grows the buffer to 2000, while a need of 5000 goes
    // straight to 5000. The old contents are lost, which is harmless because the data is written
    // from the start right after.
    capacity = std::max<std::size_t>(bytes, capacity * 2);
    glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
  }
  if (bytes) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

// With a buffer bound to GL_ARRAY_BUFFER, GL reads the pointer argument as a byte offset into it;
// this makes the cast in one place.
const void* Offset(std::size_t bytes) {
  return reinterpret_cast<const void*>(bytes);
}

}  // namespace

struct Renderer::Impl {
  // Set as the last step of Init and cleared by Forget. Render and Release do nothing while it is
  // false.
  bool initialized = false;
  // Reset at the start of each Render, then added to by the draws and uploads, including those
  // made by MeshFor.
  FrameStats stats;

  Program background, mesh, trail, quad;
  // Has no attributes enabled; the background's three vertices are drawn without any buffer.
  GLuint emptyVao = 0;
  GLuint instanceVbo = 0, quadCornerVbo = 0, quadInstanceVbo = 0, quadVao = 0, trailVbo = 0,
         trailVao = 0;
  // Bytes allocated in the GL buffers, not bytes in use. They must return to 0 whenever the
  // buffers are created anew, or the first upload would write into storage that does not exist.
  std::size_t instanceCap = 0, quadCap = 0, trailCap = 0;
  GLuint atlasTexture = 0;
  // Keyed by the mesh description, so equal meshes share one set of buffers. Entries stay until
  // Forget, and since a rehash does not move the elements of an unordered_map, pointers from
  // MeshFor last as long.
  std::unordered_map<Mesh, GpuMesh, MeshHash> meshes;

  // CPU-side frame data, kept from frame to frame so that a warmed-up frame allocates nothing.
  MeshBatcher batcher;
  std::vector<PlannedBatch> plan;
  std::vector<Mat4> instances;
  // Runs parallel to plan: entry i belongs to plan[i].
  std::vector<std::size_t> batchFirst;  // first instance of each planned batch
  std::vector<QuadInstance> worldQuads, screenQuads;
  std::size_t worldEffectCount = 0;  // world quads before the world labels'
  std::vector<TrailVertex> trailVertices;
  std::vector<TrailKnot> trailKnots;
  TrailStripBuilder trailStrip;
  // This and the component pointers below are refilled by Gather at the start of a frame and are
  // not owned. Do not use them after the frame, as the scene may have destroyed what they point
  // at.
  std::vector<TextLabel*> worldLabels;
  std::vector<Component*> uiElements;  // screen images and labels, in creation order
  std::vector<ParticleEmitter*> emitters;
  std::vector<RibbonTrail*> trails;
  std::vector<Glow*> glows;
  std::vector<SpriteRenderer*> sprites;
  Light* light = nullptr;
  Fog* fog = nullptr;
  BackgroundGradient* gradient = nullptr;

  // The screen size the HUD is designed for; BuildScreenQuads derives its UI scale from it.
  Vec2 uiReference{1080.f, 1920.f};

  // Frame constants.
  Vec3 eye{0.f}, camRight{1, 0, 0}, camUp{0, 1, 0}, camForward{0, 0, 1};
  Mat4 projection{1.f}, viewProjection{1.f};
  Vec2 viewport{0.f};  // pixels the scene is drawn into
  // Kept-on-screen labels stay this fraction of the screen's width from its edges.
  static constexpr float kScreenMargin = 0.02f;

  bool Init(std::string& error);
  // Deletes every GL object (the context is still there), then forgets them.
  void Release();
  // Forgets every GL object without deleting it (the context is gone).
  void Forget();
  const GpuMesh* MeshFor(const Mesh& m);
  void Gather(SceneManager& scenes);
  void SetFogUniforms(const Program& p, bool on) const;
  void BuildTrails();
  void BuildWorldQuads();
  // Moves the world quads from first on (one label's glyphs, depth in front of the eye) inwards
  // so that they lie wholly on screen.
  void KeepGlyphsOnScreen(std::size_t first, float depth);
  void BuildScreenQuads(World& world, int width, int height);
  void AddText(std::vector<QuadInstance>& out, const TextLabel& label, const Basis& basis,
               float scale, const Rect& box, const Color& fill);
  // outline: the band's colour; outlinePixels: its width on screen (0: none).
  void AddImage(const Image& image, const Basis& basis, const Rect& rect, const Color& color,
                const Color& outline, float outlinePixels);
  // Draws count quads of the frame's quad buffer from firstInstance on.
  void DrawQuads(std::size_t count, std::size_t firstInstance);
};

// Needs a current GL context and builds the programs, the vertex arrays and buffers, and the font
// atlas texture. Mesh buffers are not made here; MeshFor adds them during drawing.
bool Renderer::Impl::Init(std::string& error) {
  if (!Link(background, shaders::kBackgroundVertex, shaders::kBackgroundFragment, "background",
            error))
    return false;
  if (!Link(mesh, shaders::kMeshVertex, shaders::kMeshFragment, "mesh", error)) return false;
  if (!Link(trail, shaders::kTrailVertex, shaders::kTrailFragment, "trail", error)) return false;
  if (!Link(quad, shaders::kQuadVertex, shaders::kQuadFragment, "quad", error)) return false;

  glGenVertexArrays(1, &emptyVao);
  // Holds one matrix per mesh instance of the frame; Render fills it.
  glGenBuffers(1, &instanceVbo);
  instanceCap = 0;

  // Quads: four corners shared by every instance.
  static const float corners[8] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
  glGenVertexArrays(1, &quadVao);
  glBindVertexArray(quadVao);
  glGenBuffers(1, &quadCornerVbo);
  glBindBuffer(GL_ARRAY_BUFFER, quadCornerVbo);
  // The corners run bottom left, bottom right, top left, top right, the order a four-vertex
  // triangle strip needs to form a rectangle. They span -0.5 to 0.5, so an instance's axes are its
  // full width and height.
  glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glGenBuffers(1, &quadInstanceVbo);
  quadCap = 0;
  // A divisor of 1 advances these attributes once per quad instead of once per corner. Their
  // pointers are left unset here, because DrawQuads sets them anew for the instance range it
  // draws.
  for (GLuint a = 1; a <= 7; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);

  glGenVertexArrays(1, &trailVao);
  glGenBuffers(1, &trailVbo);
  trailCap = 0;
  // Unlike the quads, trails are drawn from the start of their buffer every time, so their
  // pointers can be recorded once here.
  glBindVertexArray(trailVao);
  glBindBuffer(GL_ARRAY_BUFFER, trailVbo);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(TrailVertex),
                        Offset(offsetof(TrailVertex, position)));
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(TrailVertex),
                        Offset(offsetof(TrailVertex, color)));
  glBindVertexArray(0);

  const BakedFont& font = DefaultFont();
  glGenTextures(1, &atlasTexture);
  glBindTexture(GL_TEXTURE_2D, atlasTexture);
  // Atlas rows hold one byte per pixel without padding. GL's default alignment of 4 would skew the
  // image whenever the width is not a multiple of 4.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.width, font.height, 0, GL_RED, GL_UNSIGNED_BYTE,
               font.pixels);
  // The default minifying filter expects mipmaps; with none uploaded the texture would be
  // incomplete and could not be sampled, so this line is required and not just a matter of looks.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);

  // GL keeps an error flag until it is read, so one check here covers the calls above. It also
  // picks up an error left unread by earlier code on the same context.
  const GLenum status = glGetError();
  if (status != GL_NO_ERROR) {
    error = "GL error " + std::to_string(status) + " while creating the renderer's buffers";
    return false;
  }
  initialized = true;
  return true;
}

void Renderer::Impl::Release() {
  // Makes a repeated call harmless, as well as a call before Init or after the context was lost,
  // when there are no handles to delete.
  if (!initialized) return;
  const GLuint programs[] = {background.id, mesh.id, trail.id, quad.id};
  for (GLuint p : programs) glDeleteProgram(p);
  const GLuint buffers[] = {instanceVbo, quadCornerVbo, quadInstanceVbo, trailVbo};
  glDeleteBuffers(4, buffers);
  const GLuint arrays[] = {emptyVao, quadVao, trailVao};
  glDeleteVertexArrays(3, arrays);
  glDeleteTextures(1, &atlasTexture);
  for (const auto& [key, g] : meshes) {
    // Cached meshes without triangles never had GL objects made for them.
    if (!g.indexCount) continue;
    const GLuint b[] = {g.vbo, g.ibo};
    glDeleteBuffers(2, b);
    glDeleteVertexArrays(1, &g.vao);
  }
  Forget();
}

// The capacities go to 0 along with the handles, so the next upload allocates storage in the new
// buffers. The CPU lists keep their room.
void Renderer::Impl::Forget() {
  background = mesh = trail = quad = Program{};
  emptyVao = instanceVbo = quadCornerVbo = quadInstanceVbo = quadVao = trailVbo = trailVao = 0;
  instanceCap = quadCap = trailCap = 0;
  atlasTexture = 0;
  meshes.clear();
  initialized = false;
}

// Returns the mesh's buffers, creating them on first use, or null when it has no triangles.
// Creating them unbinds the vertex array and leaves another array buffer bound, so callers must
// bind what they need after this call, not before.
const GpuMesh* Renderer::Impl::MeshFor(const Mesh& m) {
  auto it = meshes.find(m);
  if (it != meshes.end()) return it->second.indexCount ? &it->second : nullptr;
  const MeshGeometry geometry = MeshGeometry::Generate(m);
  GpuMesh g;
  if (!geometry.indices.empty()) {
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    const std::size_t vbytes = geometry.vertices.size() * sizeof(MeshVertex);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vbytes), geometry.vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          Offset(offsetof(MeshVertex, position)));
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          Offset(offsetof(MeshVertex, normal)));
    glGenBuffers(1, &g.ibo);
    // The index buffer binding is part of the vertex array's state. Made while the array is bound,
    // it comes back with the array, and the draw call needs no separate bind.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    const std::size_t ibytes = geometry.indices.size() * sizeof(std::uint16_t);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ibytes), geometry.indices.data(),
                 GL_STATIC_DRAW);
    // Attributes 2 to 5 are the four columns of the instance matrix, advanced once per instance.
    // Their pointers depend on where a batch begins in the shared buffer, so Render sets them
    // before each draw.
    for (GLuint a = 2; a <= 5; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    g.indexCount = static_cast<GLsizei>(geometry.indices.size());
    stats.bytesUploaded += vbytes + ibytes;
  }
  // Stored even when empty, so that the lookup above answers next time.
  const GpuMesh& stored = meshes.emplace(m, g).first->second;
  return stored.indexCount ? &stored : nullptr;
}

// Sorts the scene's active components into the frame's lists. The lists are cleared first but keep
// their memory. Of lights, fogs and gradients the first one met in the walk wins and later ones
// are ignored.
void Renderer::Impl::Gather(SceneManager& scenes) {
  worldLabels.clear();
  uiElements.clear();
  emitters.clear();
  trails.clear();
  glows.clear();
  sprites.clear();
  light = nullptr;
  fog = nullptr;
  gradient = nullptr;
  // One walk over the live components; FindFirst with a predicate that never accepts visits them
  // all without building a list.
  scenes.FindFirst<Component>([&](Component& c) {
    // Returning false means "not this one", so the walk goes on to the next component.
    if (!c.isActiveAndEnabled()) return false;
    // The casts are tried in turn and the first match takes the component, so a class derived from
    // one of these types lands in its base's list unless it is tested earlier.
    if (auto* t = dynamic_cast<TextLabel*>(&c)) {
      if (t->screenSpace())
        uiElements.push_back(t);
      else
        worldLabels.push_back(t);
    } else if (auto* i = dynamic_cast<Image*>(&c)) {
      uiElements.push_back(i);
    } else if (auto* e = dynamic_cast<ParticleEmitter*>(&c)) {
      if (e->particleCount()) emitters.push_back(e);
    } else if (auto* r = dynamic_cast<RibbonTrail*>(&c)) {
      // BuildTrails reads the point at count - 1, so a trail without points must not get into the
      // list.
      if (r->pointCount()) trails.push_back(r);
    } else if (auto* s = dynamic_cast<SpriteRenderer*>(&c)) {
      if (s->isDrawn()) sprites.push_back(s);
    } else if (auto* g = dynamic_cast<Glow*>(&c)) {
      // Taken without a test; BuildWorldQuads drops glows with no intensity or no drawn mesh.
      glows.push_back(g);
    } else if (auto* l = dynamic_cast<Light*>(&c)) {
      if (!light) light = l;
    } else if (auto* f = dynamic_cast<Fog*>(&c)) {
      if (!fog) fog = f;
    } else if (auto* b = dynamic_cast<BackgroundGradient*>(&c)) {
      if (!gradient) gradient = b;
    }
    return false;
  });
}

// The program must be in use, as glUniform acts on the current one. The mode goes over as a float:
// 1 linear, 2 exponential, 3 for the remaining mode and 0 for no fog, which is also sent when the
// scene has none.
void Renderer::Impl::SetFogUniforms(const Program& p, bool on) const {
  if (on && fog) {
    const Fog::Settings& s = fog->applied();
    const float mode = s.mode == FogMode::Linear ? 1.f : s.mode == FogMode::Exponential ? 2.f : 3.f;
    glUniform4f(p.fog, s.startDistance, s.endDistance, s.density, mode);
    glUniform3f(p.fogColor, s.color.r, s.color.g, s.color.b);
  } else {
    glUniform4f(p.fog, 0.f, 0.f, 0.f, 0.f);
    glUniform3f(p.fogColor, 0.f, 0.f, 0.f);
  }
}

void Renderer::Impl::BuildTrails() {
  // Cleared once, outside the loop: the trails share one list and go out in a single draw call.
  trailVertices.clear();
  for (RibbonTrail* t : trails) {
    const std::size_t n = t->pointCount();
    // The strip runs from the object's current position (newest) through the recorded points.
    const Mat4 toWorld = t->SpaceToWorld();
    trailKnots.clear();
    // The head takes the newest point's colour and width, since the current position has no
    // recorded values of its own. A trail of n points thus gives n + 1 knots.
    trailKnots.push_back(
        {t->transform().position(), ToVec4(t->PointColor(n - 1)), t->PointWidth(n - 1)});
    // Counts down without wrapping the unsigned index: for n = 3 the body sees 2, 1, 0, from
    // newest to oldest.
    for (std::size_t i = n; i-- > 0;)
      trailKnots.push_back({Vec3(toWorld * Vec4(t->point(i).position, 1.f)),
                            ToVec4(t->PointColor(i)), t->PointWidth(i)});
    trailStrip.Build(trailKnots, eye, camRight, trailVertices);
  }
}

// Goes over each line twice, once to measure it and once to place its glyphs, because centred and
// right-aligned lines need the width before the first glyph can be put down. scale turns atlas
// pixels into the units of basis.
void Renderer::Impl::AddText(std::vector<QuadInstance>& out, const TextLabel& label,
                             const Basis& basis, float scale, const Rect& box, const Color& fill) {
  const BakedFont& font = DefaultFont();
  const std::string& text = label.text();
  // An empty text, or a scale that is zero, negative, NaN or infinite, adds nothing.
  if (text.empty() || !(scale > 0.f) || !std::isfinite(scale)) return;
  const Color c{fill.r, fill.g, fill.b, std::clamp(fill.a, 0.f, 1.f)};
  if (c.a <= 0.f) return;

  // The outline comes from the shared text material, when it has one.
  Vec4 outline{0.f};
  float outlineWidth = 0.f;
  if (const Material* m = label.sharedMaterial().get(); m && m->HasProperty("_OutlineColor")) {
    outline = ToVec4(m->GetColor("_OutlineColor"));
    const float w = m->HasProperty("_OutlineWidth") ? m->GetFloat("_OutlineWidth") : 0.2f;
    // A property of 0.5 comes out as 0.2, and 0.4 is the widest band.
    outlineWidth = std::clamp(w, 0.f, 1.f) * 0.4f;
  }

  const BakedGlyph* capital = font.Find('H');
  // The padding is part of the baked glyph but not of the letter; left in, it would make capitals
  // look taller and put middle-aligned text too low.
  const float capHeight = (capital ? capital->y1 - font.padding : font.ascent * 0.7f) * scale;
  const float lineHeight = font.pixelHeight * std::max(label.lineSpacing(), 0.f) * scale;
  int lines = 1;
  for (char ch : text) lines += ch == '\n';

  std::size_t lineStart = 0;
  for (int line = 0; line < lines; ++line) {
    std::size_t lineEnd = text.find('\n', lineStart);
    if (lineEnd == std::string::npos) lineEnd = text.size();
    float width = 0.f;
    for (std::size_t i = lineStart; i < lineEnd; ++i) {
      // The fallback to '?' must be the same here as in the placing loop below, or the measured
      // width would not fit the glyphs drawn.
      const BakedGlyph* g = font.Find(static_cast<unsigned char>(text[i]));
      if (!g) g = font.Find('?');
      width += g ? g->advance * scale : 0.f;
    }
    float x = box.x;
    // World labels pass a box without size, so a centred line of width 40 starts at -20 and
    // straddles the object's position.
    if (label.alignment() == TextAlignment::Center) x = box.x + 0.5f * (box.width - width);
    if (label.alignment() == TextAlignment::Right) x = box.xMax() - width;
    float baseline = 0.f;
    const float fromTop = static_cast<float>(line) * lineHeight;
    switch (label.verticalAlignment()) {
      case TextVerticalAlignment::Top:
        baseline = box.yMax() - font.ascent * scale - fromTop;
        break;
      case TextVerticalAlignment::Middle:
        // Two lines of height 30 in a box from 0 to 100 have their middles at 65 and 35; half the
        // capital height is then taken off to get from a middle to its baseline.
        baseline = box.y + 0.5f * box.height + 0.5f * static_cast<float>(lines - 1) * lineHeight -
                   fromTop - 0.5f * capHeight;
        break;
      case TextVerticalAlignment::Bottom:
        baseline = box.y - font.descent * scale + static_cast<float>(lines - 1 - line) * lineHeight;
        break;
    }
    for (std::size_t i = lineStart; i < lineEnd; ++i) {
      const BakedGlyph* g = font.Find(static_cast<unsigned char>(text[i]));
      if (!g) g = font.Find('?');
      if (!g) continue;
      if (g->x1 > g->x0) {
        const float w = (g->x1 - g->x0) * scale, h = (g->y1 - g->y0) * scale;
        const float cx = x + (g->x0 + g->x1) * 0.5f * scale,
                    cy = baseline + (g->y0 + g->y1) * 0.5f * scale;
        QuadInstance q;
        q.center = basis.At(cx, cy);
        q.axisX = basis.right * w;
        q.axisY = basis.up * h;
        q.color = ToVec4(c);
        q.params = {static_cast<float>(Shape::Text), 1.f, outlineWidth, w / std::max(h, 1e-6f)};
        q.texRect = {g->u0, g->v0, g->u1, g->v1};
        q.outline = outline;
        out.push_back(q);
      }
      // Runs for glyphs without width too, so blanks keep their space.
      x += g->advance * scale;
    }
    lineStart = lineEnd + 1;
  }
}

// Adds to screenQuads, so it serves the HUD alone. The fill either changes the rect itself, for
// rounded shapes filled horizontally, or leaves the rect whole and passes a method for the shader
// to cut by.
void Renderer::Impl::AddImage(const Image& image, const Basis& basis, const Rect& rect,
                              const Color& color, const Color& outline, float outlinePixels) {
  if (color.a <= 0.f || rect.width == 0.f || rect.height == 0.f) return;
  Shape shape = SpriteShape(image.sprite());
  Rect r = rect;
  float fill = image.fillAmount();
  float method = 0.f;
  switch (image.fillMethod()) {
    case ImageFillMethod::None:
      break;
    case ImageFillMethod::Horizontal:
      if (shape == Shape::Rounded) {
        // A filled pill stays a pill: shorten the shape instead of cutting it.
        const float w = rect.width * fill;
        if (w <= 0.f) return;
        // Origin 1 fills from the right: a bar from 0 to 200 at 0.25 becomes 50 wide and starts at
        // 150.
        if (image.fillOrigin() == 1) r.x = rect.xMax() - w;
        r.width = w;
        // At 30 wide and 40 high the pill shrinks to 30 by 30 and moves up by 5, so it stays
        // centred on the bar.
        if (r.width < r.height) {  // shorter than round: a growing dot
          r.y += 0.5f * (r.height - r.width), r.height = r.width;
        }
      } else {
        method = image.fillOrigin() == 1 ? 2.f : 1.f;
      }
      break;
    case ImageFillMethod::Vertical:
      method = image.fillOrigin() == 1 ? 4.f : 3.f;
      break;
    case ImageFillMethod::Radial360:
      method = image.fillClockwise() ? 5.f : 6.f;
      break;
  }
  // Without a fill method the amount does not count, so an image with amount 0 still shows.
  if (image.fillMethod() != ImageFillMethod::None && fill <= 0.f) return;
  QuadInstance q;
  q.center = basis.At(r.x + 0.5f * r.width, r.y + 0.5f * r.height);
  q.axisX = basis.right * r.width;
  q.axisY = basis.up * r.height;
  q.color = ToVec4(color);
  q.params = {static_cast<float>(shape), fill, method,
              std::abs(r.width) / std::max(std::abs(r.height), 1e-6f)};
  // The shader measures shapes in units of the quad's shorter side; the band grows outwards, so
  // the quad grows with it.
  q.texRect = Vec4(0.f);
  q.outline = Vec4(0.f);
  if (outlinePixels > 0.f && outline.a > 0.f) {
    // A 60 by 40 image with a band of 10 grows to 80 by 60. The unit is 60, so the band is 10/60
    // (about 0.167) and the shape's scale 40/60 (about 0.667), while the aspect becomes 80/60.
    const float shortSide = std::max(std::min(std::abs(r.width), std::abs(r.height)), 1e-6f);
    const float grow = 2.f * outlinePixels;
    const float w = std::abs(r.width) + grow, h = std::abs(r.height) + grow;
    q.axisX = basis.right * w;
    q.axisY = basis.up * h;
    q.params.w = w / h;
    // Quad units are the grown quad's shorter side; the shape keeps its size inside it.
    const float unit = std::min(w, h);
    q.texRect = {outlinePixels / unit, shortSide / unit, outlinePixels / unit, shortSide / unit};
    q.outline = ToVec4(outline);
  }
  screenQuads.push_back(q);
}

// Adds sprites, then particles, then halos, then labels. Quads write no depth, so where they
// overlap, later ones draw over earlier ones. Needs the camera fields that Render sets for the
// frame.
void Renderer::Impl::BuildWorldQuads() {
  worldQuads.clear();
  // Sprites in their objects' xy planes.
  for (SpriteRenderer* s : sprites) {
    const Transform& t = s->transform();
    const Vec3 scale = t.lossyScale();
    const Color tint = s->color();
    const Color m = s->sharedMaterial()->color();
    QuadInstance q;
    q.center = t.position();
    // A flip turns the axis round, which mirrors the shape about its centre without moving it.
    q.axisX = t.right() * (s->size().x * scale.x * (s->flipX() ? -1.f : 1.f));
    q.axisY = t.up() * (s->size().y * scale.y * (s->flipY() ? -1.f : 1.f));
    q.color = {tint.r * m.r, tint.g * m.g, tint.b * m.b, tint.a * m.a};
    q.params = {static_cast<float>(SpriteShape(s->sprite())), 1.f, 0.f,
                std::abs(s->size().x * scale.x) / std::max(std::abs(s->size().y * scale.y), 1e-6f)};
    q.texRect = Vec4(0.f);
    q.outline = Vec4(0.f);
    worldQuads.push_back(q);
  }
  // Particles: camera-facing soft discs.
  for (ParticleEmitter* e : emitters) {
    for (const ParticleEmitter::Particle& p : e->particles()) {
      // Particles without size or opacity are left out, which saves uploading quads that could not
      // be seen.
      if (p.size <= 0.f || p.color.a <= 0.f) continue;
      QuadInstance q;
      q.center = e->WorldPosition(p);
      q.axisX = camRight * p.size;
      q.axisY = camUp * p.size;
      q.color = ToVec4(p.color);
      q.params = {static_cast<float>(Shape::SoftDisc), 1.f, 0.f, 1.f};
      q.texRect = Vec4(0.f);
      q.outline = Vec4(0.f);
      worldQuads.push_back(q);
    }
  }
  // Glow halos around their objects' meshes, added to what is behind.
  for (Glow* g : glows) {
    if (g->intensity() <= 0.f) continue;
    const MeshRenderer* r = g->gameObject().GetComponent<MeshRenderer>();
    if (!r || !r->isDrawn()) continue;
    const Bounds b = r->worldBounds();
    const float inner = std::max(std::max(b.extents.x, b.extents.y), b.extents.z);
    // Intensity stretches the reach up to 3 and no further: with inner 1 and radius 0.5, intensity
    // 2 gives 2 and intensity 5 gives 2.5.
    const float outer = inner + g->radius() * std::min(g->intensity(), 3.f);
    if (outer <= 0.f) continue;
    QuadInstance q;
    // Pulled towards the eye by the mesh's radius so the track below does not cut the halo.
    const Vec3 toEye = glm::normalize(eye - b.center);
    // Moves the quad by the largest half extent, as far as the mesh reaches along its longest
    // axis.
    q.center = b.center + toEye * inner;
    q.axisX = camRight * (2.f * outer);
    q.axisY = camUp * (2.f * outer);
    const Color c = g->color();
    q.color = {c.r, c.g, c.b, std::clamp(c.a * 0.55f * g->intensity(), 0.f, 1.f)};
    q.params = {static_cast<float>(Shape::Halo), 1.f, inner / outer, 1.f};
    q.texRect = Vec4(0.f);
    q.outline = Vec4(0.f);
    worldQuads.push_back(q);
  }
  // Splits the list in two: quads before this index are drawn with the depth test and the labels
  // after it without, so nothing but labels may be added from here on.
  worldEffectCount = worldQuads.size();
  // World labels face the camera (parallel to the screen), at their object's position.
  for (TextLabel* label : worldLabels) {
    const Transform& t = label->transform();
    const Vec3 p = t.position();
    // A label behind the eye would otherwise be projected to a mirrored place on the screen.
    if (glm::dot(p - eye, camForward) <= 0.f) continue;  // behind the eye
    // Font size 2 at object scale 1 with an em of 64 atlas pixels gives 2/64, about 0.031 world
    // units per pixel. The x scale alone decides, so uneven scaling does not stretch the text.
    const float scale = label->fontSize() * t.lossyScale().x / DefaultFont().em;
    Basis basis{p, camRight, camUp};
    // Remembers where this label's glyphs begin, so that KeepGlyphsOnScreen moves them as a group
    // and touches no other quad.
    const std::size_t first = worldQuads.size();
    AddText(worldQuads, *label, basis, scale, Rect(0.f, 0.f, 0.f, 0.f), label->color());
    if (label->keepOnScreen()) KeepGlyphsOnScreen(first, glm::dot(p - eye, camForward));
  }
}

void Renderer::Impl::KeepGlyphsOnScreen(std::size_t first, float depth) {
  // A label that added no glyphs has nothing to move, and without a viewport there are no pixels
  // to measure in.
  if (first >= worldQuads.size() || !(depth > 0.f) || viewport.x <= 0.f) return;
  // The glyphs' box on screen, in pixels.
  Vec2 lo{1e30f}, hi{-1e30f};
  for (std::size_t i = first; i < worldQuads.size(); ++i) {
    const QuadInstance& q = worldQuads[i];
    for (const Vec2 c :
         {Vec2(-0.5f, -0.5f), Vec2(0.5f, -0.5f), Vec2(-0.5f, 0.5f), Vec2(0.5f, 0.5f)}) {
      const Vec4 clip = viewProjection * Vec4(q.center + q.axisX * c.x + q.axisY * c.y, 1.f);
      // One corner level with or behind the eye has no place on screen, so the label is left where
      // it is.
      if (!(clip.w > 0.f)) return;
      // Dividing by w gives -1 to 1, which is then mapped to pixels: on a viewport 1000 wide, 0.5
      // becomes 750.
      const Vec2 px = (Vec2(clip.x, clip.y) / clip.w * 0.5f + 0.5f) * viewport;
      lo = glm::min(lo, px), hi = glm::max(hi, px);
    }
  }
  // The margin comes from the width and is used on both axes: 1000 pixels across give 20 pixels at
  // the sides and at top and bottom.
  const Vec2 shift = ShiftIntoView(lo, hi, viewport, kScreenMargin * viewport.x);
  if (shift == Vec2(0.f)) return;
  // Pixels to world units at the label's depth (the glyphs face the camera).
  const float pixelsPerUnit = 0.5f * viewport.y * projection[1][1] / depth;
  // For a viewport 1000 high, a projection factor of 2 and depth 10, one world unit covers 100
  // pixels, so a shift of 20 pixels moves the glyphs by 0.2 units. Moving along the camera's right
  // and up leaves their depth, and so their size on screen, unchanged.
  const Vec3 move = (camRight * shift.x + camUp * shift.y) / pixelsPerUnit;
  for (std::size_t i = first; i < worldQuads.size(); ++i) worldQuads[i].center += move;
}

// Lays out the HUD in viewport pixels with the origin at the bottom left. Elements follow creation
// order, so later ones cover earlier ones.
void Renderer::Impl::BuildScreenQuads(World& world, int width, int height) {
  screenQuads.clear();
  const Screen& screen = world.screen();
  ScreenMetrics metrics = ScreenMetrics::FromScreen(screen, uiReference);
  // Lay out for the framebuffer actually drawn, keeping the platform's insets in proportion.
  const float sx = static_cast<float>(width) / metrics.size.x,
              sy = static_cast<float>(height) / metrics.size.y;
  // The ratios above had to be taken before this overwrites the platform's size. With a platform
  // width of 2000 and 1000 drawn, an inset of 40 becomes 20.
  metrics.size = {static_cast<float>(width), static_cast<float>(height)};
  metrics.insetLeft *= sx, metrics.insetRight *= sx, metrics.insetTop *= sy,
      metrics.insetBottom *= sy;
  // Worked out after the size is replaced, so the scale fits the pixels really drawn.
  metrics.uiScale = ScreenMetrics::ScaleForReference(metrics.size, uiReference);

  for (Component* c : uiElements) {
    const GameObject& object = c->gameObject();
    const RectTransform* rt = object.GetComponent<RectTransform>();
    // Without a RectTransform there is no rect to lay the element out in, so it is skipped.
    if (!rt) continue;
    const float groupAlpha = CanvasGroup::EffectiveAlpha(object);
    if (groupAlpha <= 0.f) continue;
    const Rect rect = rt->ScreenRect(metrics);
    // Transform scale and z rotation about the pivot.
    const Transform& t = object.transform();
    const Vec3 s = t.lossyScale();
    const float angle = glm::radians(t.eulerAngles().z);
    const Vec2 pivot = rect.min() + rect.size() * rt->pivot();
    // The unit vectors turned by the angle, times the scale: at 90 degrees and scale 1, right is
    // (0, 1) and up is (-1, 0).
    const Vec2 right = Vec2(std::cos(angle), std::sin(angle)) * s.x;
    const Vec2 up = Vec2(-std::sin(angle), std::cos(angle)) * s.y;
    Basis basis;
    basis.right = Vec3(right, 0.f);
    basis.up = Vec3(up, 0.f);
    // Chosen so that the pivot maps to itself. With scale 2, no rotation and the pivot at (100,
    // 50), the origin is (-100, -50): x 100 stays at 100, while x 110 lands on 120.
    basis.origin = Vec3(pivot - right * pivot.x - up * pivot.y, 0.f);

    const Shadow* shadow = object.GetComponent<Shadow>();
    if (shadow && !shadow->isActiveAndEnabled()) shadow = nullptr;
    // Draws the element once, either as itself or as its shadow, so both share the same shape and
    // layout. asShadow requires a shadow, which is read without a test.
    const auto draw = [&](const Basis& b, bool asShadow) {
      if (auto* image = dynamic_cast<Image*>(c)) {
        Color col = image->color();
        if (asShadow) {
          const Color e = shadow->effectColor();
          col = {e.r, e.g, e.b,
                 e.a * (shadow->useGraphicAlpha() ? std::clamp(col.a, 0.f, 1.f) : 1.f)};
        }
        // The group's alpha comes in after clamping, so an overbright alpha cannot cancel a fade.
        col.a = std::clamp(col.a, 0.f, 1.f) * groupAlpha;
        Color edge = image->outlineColor();
        if (asShadow) edge = col;  // the shadow falls from the outlined shape
        // A shadow's edge is copied from col, which already holds the group's alpha; multiplying
        // again would fade the band faster than the shape.
        edge.a = std::clamp(edge.a, 0.f, 1.f) * (asShadow ? 1.f : groupAlpha);
        AddImage(*image, b, rect, col, edge, image->outlineWidth() * metrics.uiScale);
      } else if (auto* label = dynamic_cast<TextLabel*>(c)) {
        Color col = label->color();
        if (asShadow) {
          const Color e = shadow->effectColor();
          col = {e.r, e.g, e.b,
                 e.a * (shadow->useGraphicAlpha() ? std::clamp(col.a, 0.f, 1.f) : 1.f)};
        }
        col.a = std::clamp(col.a, 0.f, 1.f) * groupAlpha;
        AddText(screenQuads, *label, b, label->fontSize() * metrics.uiScale / DefaultFont().em,
                rect, col);
      }
    };
    if (shadow) {
      Basis shifted = basis;
      const Vec2 d = shadow->effectDistance() * metrics.uiScale;
      // The distance runs along the element's own axes, so the shadow turns and scales with it.
      shifted.origin += basis.right * d.x + basis.up * d.y;
      // The shadow goes in first, because the element added after it must lie on top.
      draw(shifted, true);
    }
    draw(basis, false);
  }
}

// The quad program and its uniforms must already be set and the quads uploaded. OpenGL ES 3.0 has
// no draw call with a base instance, so the range is chosen by moving the attribute pointers
// instead.
void Renderer::Impl::DrawQuads(std::size_t count, std::size_t firstInstance) {
  if (count == 0) return;
  glBindVertexArray(quadVao);
  // glVertexAttribPointer records whichever buffer is bound at that moment, so this bind has to
  // come before the pointers.
  glBindBuffer(GL_ARRAY_BUFFER, quadInstanceVbo);
  const std::size_t base = firstInstance * sizeof(QuadInstance);
  const GLsizei stride = sizeof(QuadInstance);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                        Offset(base + offsetof(QuadInstance, center)));
  glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride,
                        Offset(base + offsetof(QuadInstance, axisX)));
  glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, stride,
                        Offset(base + offsetof(QuadInstance, axisY)));
  glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride,
                        Offset(base + offsetof(QuadInstance, color)));
  glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride,
                        Offset(base + offsetof(QuadInstance, params)));
  glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride,
                        Offset(base + offsetof(QuadInstance, texRect)));
  glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride,
                        Offset(base + offsetof(QuadInstance, outline)));
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(count));
  ++stats.drawCalls;
  stats.instances += static_cast<int>(count);
}

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}

// The renderer must go before its context (or be told OnContextLost first): it deletes its GL
// objects in whatever context is current.
Renderer::~Renderer() {
  impl_->Release();
}

bool Renderer::Init(std::string& error) {
  // Release deletes only what a finished Init made; Forget then clears the handles in either case,
  // so Init starts from zeros.
  impl_->Release();  // a second Init rebuilds rather than leaking the first set
  impl_->Forget();
  if (!impl_->Init(error)) {
    impl_->Forget();
    return false;
  }
  return true;
}

bool Renderer::initialized() const {
  return impl_->initialized;
}

void Renderer::OnContextLost() {
  // The old handles mean nothing in a new context, so they are dropped without GL calls. Drawing
  // resumes after the next successful Init.
  impl_->Forget();
}

const FrameStats& Renderer::stats() const {
  // Refers to the live counters, which the next Render resets; copy them to compare frames.
  return impl_->stats;
}

void Renderer::SetUiReferenceSize(const Vec2& size) {
  // A size with a zero or negative side is ignored and the earlier reference kept, as the UI scale
  // is derived from it.
  if (size.x > 0.f && size.y > 0.f) impl_->uiReference = size;
}

void Renderer::Render(World& world, int width, int height) {
  Render(world, width, height, Viewport{0, 0, width, height});
}

// Clears the whole framebuffer, then draws the scene and the HUD into the viewport. Without a main
// camera the world is left out, but the clear, the gradient and the HUD still appear.
void Renderer::Render(World& world, int framebufferWidth, int framebufferHeight,
                      const Viewport& viewport) {
  Impl& d = *impl_;
  // Comes before the early return, so a skipped frame reports zeros rather than the last frame's
  // numbers.
  d.stats = FrameStats{};
  // From the background on, everything is laid out for the viewport: width and height are its.
  const int width = viewport.width, height = viewport.height;
  if (!d.initialized || framebufferWidth <= 0 || framebufferHeight <= 0 || width <= 0 ||
      height <= 0) {
    return;
  }

  SceneManager& scenes = world.scenes();
  d.Gather(scenes);
  Camera* camera = Camera::main();

  // The clear and the background gradient fill the whole framebuffer, so whatever lies beside the
  // viewport shows the scene's own backdrop.
  glViewport(0, 0, framebufferWidth, framebufferHeight);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // glClear obeys the depth mask, so depth writes must be on here or the old depths would stay.
  glDepthMask(GL_TRUE);
  const Color clear = camera ? camera->backgroundColor() : Color::Black();
  glClearColor(clear.r, clear.g, clear.b, 1.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  if (d.gradient) {
    // The gradient neither tests nor writes depth, so the cleared depth stays as it was and any
    // mesh drawn later covers it.
    glDepthMask(GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    glUseProgram(d.background.id);
    const Color top = d.gradient->topColor(), bottom = d.gradient->bottomColor();
    glUniform3f(d.background.top, top.r, top.g, top.b);
    glUniform3f(d.background.bottom, bottom.r, bottom.g, bottom.b);
    glBindVertexArray(d.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++d.stats.drawCalls;
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
  }
  glViewport(viewport.x, viewport.y, width, height);

  if (camera) {
    const Transform& ct = camera->transform();
    d.eye = ct.position();
    d.camRight = ct.right();
    d.camUp = ct.up();
    d.camForward = ct.forward();
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    // Left-handed, looking along +z, with depth running from -1 to 1 as GL's clip space has it.
    d.projection = glm::perspectiveLH_NO(glm::radians(camera->FieldOfViewAt(aspect)), aspect,
                                         camera->nearClipPlane(), camera->farClipPlane());
    d.viewProjection = d.projection * camera->viewMatrix();
    d.viewport = {static_cast<float>(width), static_cast<float>(height)};

    // Culling with the camera's own planes holds only when it sees the framebuffer's shape.
    const bool sameShape = std::abs(camera->aspect() - aspect) < 0.01f * aspect;
    // For a viewport aspect of 0.5 the camera's may differ by less than 0.005; otherwise Collect
    // is given no planes.
    const FrustumPlanes planes = camera->CalculateFrustumPlanes();
    d.batcher.Collect(scenes, sameShape ? &planes : nullptr, camera->cullingMask());
    // The plan refers to the batcher's batches by index, so it has to be made after Collect and is
    // good for this frame only.
    PlanBatches(d.batcher, d.eye, d.camForward, d.plan);

    // Every instance of the frame in one buffer, one upload.
    d.instances.clear();
    d.batchFirst.clear();
    for (const PlannedBatch& p : d.plan) {
      // Notes the count before adding the batch's matrices: batches of 3, 2 and 4 begin at 0, 3
      // and 5.
      d.batchFirst.push_back(d.instances.size());
      for (const MeshRenderer* r : d.batcher.batch(p.batch).renderers)
        d.instances.push_back(r->transform().localToWorldMatrix());
    }
    const std::size_t instanceBytes = d.instances.size() * sizeof(Mat4);
    Upload(GL_ARRAY_BUFFER, d.instanceVbo, d.instanceCap, d.instances.data(), instanceBytes);
    d.stats.bytesUploaded += instanceBytes;

    glUseProgram(d.mesh.id);
    glUniformMatrix4fv(d.mesh.viewProjection, 1, GL_FALSE, &d.viewProjection[0][0]);
    glUniform3f(d.mesh.eye, d.eye.x, d.eye.y, d.eye.z);
    d.SetFogUniforms(d.mesh, true);
    // These defaults light a scene that has no Light: white from above and to one side, with an
    // ambient of 0.4.
    Vec3 toLight = glm::normalize(Vec3(0.3f, 1.f, -0.4f));
    Vec3 lightColor{1.f}, ambient{0.4f};
    if (d.light) {
      // The light's direction is the way it shines, while the shader wants the way back to it.
      toLight = -d.light->direction();
      lightColor = ToVec3(d.light->color()) * d.light->intensity();
      ambient = ToVec3(d.light->ambientColor());
    }
    glUniform3f(d.mesh.toLight, toLight.x, toLight.y, toLight.z);
    glUniform3f(d.mesh.lightColor, lightColor.x, lightColor.y, lightColor.z);
    glUniform3f(d.mesh.ambient, ambient.x, ambient.y, ambient.z);

    bool blending = false;
    for (std::size_t i = 0; i < d.plan.size(); ++i) {
      const PlannedBatch& p = d.plan[i];
      const MeshBatch& batch = d.batcher.batch(p.batch);
      // Called before the binds below, because on a mesh's first use it changes the bound vertex
      // array and array buffer.
      const GpuMesh* gpu = d.MeshFor(batch.mesh);
      if (!gpu || batch.renderers.empty()) continue;
      // Switched on at the first transparent batch and not back off in this loop, so the plan must
      // list opaque batches first.
      if (p.transparent && !blending) {
        // Transparent after opaque: blended over them, not hiding each other.
        // (Alpha kept at 1 so that a browser canvas never turns see-through.)
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        blending = true;
      }
      const Material& m = *batch.material;
      const Color c = m.color();
      // Opaque batches send alpha 1 whatever the material says.
      glUniform4f(d.mesh.color, c.r, c.g, c.b, p.transparent ? std::clamp(c.a, 0.f, 1.f) : 1.f);
      const Color e = m.emissionColor();
      const float k = m.emission();
      glUniform3f(d.mesh.emission, e.r * k, e.g * k, e.b * k);
      glUniform1f(d.mesh.unlit, m.shader() == "unlit" ? 1.f : 0.f);
      glUniform1f(d.mesh.rim, m.HasProperty("_Rim") ? m.GetFloat("_Rim") : 0.35f);
      glBindVertexArray(gpu->vao);
      glBindBuffer(GL_ARRAY_BUFFER, d.instanceVbo);
      // Byte offset of the batch's first matrix. A mesh's vertex array may serve several batches,
      // so the column pointers are set again for each one.
      const std::size_t base = d.batchFirst[i] * sizeof(Mat4);
      for (GLuint col = 0; col < 4; ++col)
        glVertexAttribPointer(2 + col, 4, GL_FLOAT, GL_FALSE, sizeof(Mat4),
                              Offset(base + col * sizeof(Vec4)));
      glDrawElementsInstanced(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_SHORT, nullptr,
                              static_cast<GLsizei>(batch.renderers.size()));
      ++d.stats.drawCalls;
      d.stats.instances += static_cast<int>(batch.renderers.size());
    }

    // Effects: premultiplied alpha, so one blend state serves blended and added (alpha 0) colour.
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Repeated here because a frame without transparent meshes arrives with depth writes still on.
    glDepthMask(GL_FALSE);

    d.BuildTrails();
    if (!d.trailVertices.empty()) {
      const std::size_t bytes = d.trailVertices.size() * sizeof(TrailVertex);
      Upload(GL_ARRAY_BUFFER, d.trailVbo, d.trailCap, d.trailVertices.data(), bytes);
      d.stats.bytesUploaded += bytes;
      glUseProgram(d.trail.id);
      glUniformMatrix4fv(d.trail.viewProjection, 1, GL_FALSE, &d.viewProjection[0][0]);
      glUniform3f(d.trail.eye, d.eye.x, d.eye.y, d.eye.z);
      d.SetFogUniforms(d.trail, true);
      glBindVertexArray(d.trailVao);
      glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(d.trailVertices.size()));
      ++d.stats.drawCalls;
    }
    d.BuildWorldQuads();
  } else {
    // Without a camera, last frame's world quads must go, or they would be uploaded and drawn
    // again.
    d.worldQuads.clear();
    d.worldEffectCount = 0;
  }

  d.BuildScreenQuads(world, width, height);

  // World and screen quads share one upload: world first, then the HUD.
  const std::size_t worldCount = d.worldQuads.size();
  const std::size_t total = worldCount + d.screenQuads.size();
  if (total) {
    glBindBuffer(GL_ARRAY_BUFFER, d.quadInstanceVbo);
    const std::size_t bytes = total * sizeof(QuadInstance);
    // Same growth as in Upload, written out because two lists fill one buffer. Room for both has
    // to exist before the first write, as growing in between would throw the world quads away.
    if (bytes > d.quadCap) {
      d.quadCap = std::max<std::size_t>(bytes, d.quadCap * 2);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.quadCap), nullptr, GL_DYNAMIC_DRAW);
    }
    if (worldCount)
      glBufferSubData(GL_ARRAY_BUFFER, 0,
                      static_cast<GLsizeiptr>(worldCount * sizeof(QuadInstance)),
                      d.worldQuads.data());
    if (!d.screenQuads.empty())
      glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(worldCount * sizeof(QuadInstance)),
                      static_cast<GLsizeiptr>(d.screenQuads.size() * sizeof(QuadInstance)),
                      d.screenQuads.data());
    d.stats.bytesUploaded += bytes;

    glUseProgram(d.quad.id);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, d.atlasTexture);
    glUniform1i(d.quad.atlas, 0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    if (worldCount) {
      glUniformMatrix4fv(d.quad.viewProjection, 1, GL_FALSE, &d.viewProjection[0][0]);
      glUniform3f(d.quad.eye, d.eye.x, d.eye.y, d.eye.z);
      d.SetFogUniforms(d.quad, true);
      glUniform1f(d.quad.fogOn, d.fog ? 1.f : 0.f);
      // Effects sit in the scene (the ball hides the particles behind it)...
      glEnable(GL_DEPTH_TEST);
      d.DrawQuads(d.worldEffectCount, 0);
      // ...while captions and floating scores read over whatever they stand in.
      glDisable(GL_DEPTH_TEST);
      // Labels start where the effects end: with 10 world quads of which 7 are effects, this draws
      // 3 from index 7.
      d.DrawQuads(worldCount - d.worldEffectCount, d.worldEffectCount);
    }
    if (!d.screenQuads.empty()) {
      glDisable(GL_DEPTH_TEST);
      // Pixels, bottom-left origin, to clip space.
      const Mat4 ortho =
          glm::ortho(0.f, static_cast<float>(width), 0.f, static_cast<float>(height), -1.f, 1.f);
      // Replaces the camera's matrix for the HUD: on a width of 1000, x 0 goes to -1, 500 to 0 and
      // 1000 to 1.
      glUniformMatrix4fv(d.quad.viewProjection, 1, GL_FALSE, &ortho[0][0]);
      glUniform1f(d.quad.fogOn, 0.f);
      // The HUD's quads lie behind the world's in the buffer, so worldCount is their first index.
      d.DrawQuads(d.screenQuads.size(), worldCount);
    }
  }

  glBindVertexArray(0);
  // Leaves depth writes and the depth test on and blending off for whatever uses the context next.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
}

}  // namespace engine::gfx
