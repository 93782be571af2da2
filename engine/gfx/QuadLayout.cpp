/*
 * Turns text labels, HUD images, sprites, particles and glows into QuadInstance records: a centre,
 * two edge vectors, a colour and shader parameters. Layout happens in flat x and y, and a Basis
 * then carries the result into world space or screen pixels, so one text routine can serve both.
 * The append functions push onto the caller's list and return early when nothing would show, while
 * the sprite and particle functions hand their quad back. Quad zeroes the glyph rectangle and
 * outline fields, and later steps write over them, so it has to run first. No state is kept
 * between calls.
 */
#include "engine/gfx/QuadLayout.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/gfx/FontAtlas.h"
#include "engine/render/Glow.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextLabel.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine::gfx {
namespace {

Vec4 ToVec4(const Color& c) {
  return {c.r, c.g, c.b, c.a};
}

// The axes are the quad's full edges, not half extents. The last two fields start at zero;
// GlyphQuad and AddOutline overwrite them when a glyph rectangle or a band is needed.
QuadInstance Quad(const Vec3& center, const Vec3& axisX, const Vec3& axisY, const Color& color,
                  const Vec4& params) {
  return {center, axisX, axisY, ToVec4(color), params, Vec4(0.f), Vec4(0.f)};
}

// ---- Text ----

struct TextOutline {
  Vec4 color{0.f};
  float width = 0.f;
};

// The outline comes from the shared text material, when it has one.
TextOutline OutlineOf(const TextLabel& label) {
  TextOutline o;
  const Material* m = label.sharedMaterial().get();
  // Without a material, or without an outline colour in it, the width stays 0 and the colour
  // clear.
  if (!m || !m->HasProperty("_OutlineColor")) return o;
  o.color = ToVec4(m->GetColor("_OutlineColor"));
  const float w = m->HasProperty("_OutlineWidth") ? m->GetFloat("_OutlineWidth") : 0.2f;
  // The default 0.2 becomes 0.08, and anything from 1 up becomes 0.4.
  o.width = std::clamp(w, 0.f, 1.f) * 0.4f;
  return o;
}

// Characters outside the atlas draw as '?'.
const BakedGlyph* GlyphFor(const BakedFont& font, char ch) {
  // The cast keeps bytes above 127 from turning negative where char is signed. Text is read byte
  // by byte, so a multi-byte UTF-8 character makes several lookups.
  const BakedGlyph* g = font.Find(static_cast<unsigned char>(ch));
  return g ? g : font.Find('?');
}

// One label's text as it is laid out: where its lines are and how large.
struct TextBlock {
  // Font, label and box are held by reference, so a block must not outlive what it was made from.
  const BakedFont& font;
  const TextLabel& label;
  const Rect& box;
  float scale, capHeight, lineHeight;
  int lines;
};

// Adds up advances with the same fallback glyph as AppendLine, so the measured width agrees with
// where the pen ends up.
float LineWidth(const TextBlock& t, std::size_t begin, std::size_t end) {
  float width = 0.f;
  for (std::size_t i = begin; i < end; ++i) {
    const BakedGlyph* g = GlyphFor(t.font, t.label.text()[i]);
    width += g ? g->advance * t.scale : 0.f;
  }
  return width;
}

// A line wider than its box overhangs it: a width of 120, centred in a box of 100 at x 0, starts
// at -10, and right-aligned at -20.
float LineLeft(const TextBlock& t, float width) {
  switch (t.label.alignment()) {
    case TextAlignment::Center:
      return t.box.x + 0.5f * (t.box.width - width);
    case TextAlignment::Right:
      return t.box.xMax() - width;
    case TextAlignment::Left:
      break;
  }
  return t.box.x;
}

// y grows upwards, so later lines get smaller values. Middle spreads the lines evenly about the
// box's centre: three lines of height 10 get the offsets +10, 0 and -10. Half the capital height
// is then taken off, so that the capitals are centred rather than the baseline.
float Baseline(const TextBlock& t, int line) {
  const float fromTop = static_cast<float>(line) * t.lineHeight;
  const float below = static_cast<float>(t.lines - 1);
  switch (t.label.verticalAlignment()) {
    case TextVerticalAlignment::Top:
      return t.box.yMax() - t.font.ascent * t.scale - fromTop;
    case TextVerticalAlignment::Middle:
      return t.box.y + 0.5f * t.box.height + 0.5f * below * t.lineHeight - fromTop -
             0.5f * t.capHeight;
    case TextVerticalAlignment::Bottom:
      return t.box.y - t.font.descent * t.scale + (below - static_cast<float>(line)) * t.lineHeight;
  }
  return 0.f;
}

QuadInstance GlyphQuad(const BakedGlyph& g, float penX, float baseline, float scale,
                       const Basis& basis, const Color& color, const TextOutline& outline) {
  // The glyph's corners are relative to the pen and the baseline; scaling their difference gives
  // the size and scaling their midpoint gives the centre.
  const float w = (g.x1 - g.x0) * scale, h = (g.y1 - g.y0) * scale;
  const float cx = penX + (g.x0 + g.x1) * 0.5f * scale,
              cy = baseline + (g.y0 + g.y1) * 0.5f * scale;
  QuadInstance q =
      Quad(basis.At(cx, cy), basis.right * w, basis.up * h, color,
           {static_cast<float>(QuadShape::Text), 1.f, outline.width, w / std::max(h, 1e-6f)});
  q.texRect = {g.u0, g.v0, g.u1, g.v1};
  q.outline = outline.color;
  return q;
}

void AppendLine(std::vector<QuadInstance>& out, const TextBlock& t, int line, std::size_t begin,
                std::size_t end, const Basis& basis, const Color& color,
                const TextOutline& outline) {
  float x = LineLeft(t, LineWidth(t, begin, end));
  const float baseline = Baseline(t, line);
  for (std::size_t i = begin; i < end; ++i) {
    const BakedGlyph* g = GlyphFor(t.font, t.label.text()[i]);
    if (!g) continue;
    // A glyph without width adds no quad but still moves the pen, which is how blanks leave their
    // gap.
    if (g->x1 > g->x0) out.push_back(GlyphQuad(*g, x, baseline, t.scale, basis, color, outline));
    x += g->advance * t.scale;
  }
}

TextBlock BlockOf(const TextLabel& label, const Rect& box, float scale) {
  const BakedFont& font = DefaultFont();
  const BakedGlyph* capital = font.Find('H');
  // The height of 'H', less the padding baked around it, is what Middle alignment centres on; a
  // font without that glyph falls back to 0.7 of its ascent.
  const float capHeight = (capital ? capital->y1 - font.padding : font.ascent * 0.7f) * scale;
  // A negative spacing counts as 0, so lines then overlap instead of running upwards.
  const float lineHeight = font.pixelHeight * std::max(label.lineSpacing(), 0.f) * scale;
  // A trailing newline counts as one more, empty line, which still shifts middle and bottom
  // alignment.
  const int lines =
      1 + static_cast<int>(std::count(label.text().begin(), label.text().end(), '\n'));
  return {font, label, box, scale, capHeight, lineHeight, lines};
}

// ---- Images ----

// The part of an image that shows, and how the shader cuts it.
struct ImageFill {
  Rect rect;
  float amount = 1.f;
  float method = 0.f;  // the shader's fill methods: 0 whole, 1..4 edges, 5..6 radial
};

// A filled pill stays a pill: it is shortened instead of cut, and below round it is a growing dot.
bool ShortenPill(const Image& image, const Rect& rect, ImageFill& fill) {
  // A 100 by 20 pill at amount 0.1 is 10 wide, less than its height, so it becomes a 10 by 10 dot
  // raised by 5 to stay centred on the bar. Origin 1 holds the far edge in place instead of the
  // near one.
  const float w = rect.width * fill.amount;
  if (w <= 0.f) return false;
  if (image.fillOrigin() == 1) fill.rect.x = rect.xMax() - w;
  fill.rect.width = w;
  if (fill.rect.width < fill.rect.height) {
    fill.rect.y += 0.5f * (fill.rect.height - fill.rect.width);
    fill.rect.height = fill.rect.width;
  }
  return true;
}

// False when nothing of the image shows.
bool FillOf(const Image& image, QuadShape shape, const Rect& rect, ImageFill& fill) {
  // Starts from the whole rect uncut, which is the final answer for None whatever the fill amount.
  fill = {rect, image.fillAmount(), 0.f};
  const bool fromFarEdge = image.fillOrigin() == 1;
  switch (image.fillMethod()) {
    case ImageFillMethod::None:
      return true;
    case ImageFillMethod::Horizontal:
      // A rounded shape is already shortened here, so its method stays 0; an edge method on top
      // would cut it a second time.
      if (shape == QuadShape::Rounded && !ShortenPill(image, rect, fill)) return false;
      if (shape != QuadShape::Rounded) fill.method = fromFarEdge ? 2.f : 1.f;
      break;
    case ImageFillMethod::Vertical:
      fill.method = fromFarEdge ? 4.f : 3.f;
      break;
    case ImageFillMethod::Radial360:
      fill.method = image.fillClockwise() ? 5.f : 6.f;
      break;
  }
  return fill.amount > 0.f;
}

// The shader measures shapes in units of the quad's shorter side; the band grows outwards, so the
// quad grows with it while the shape keeps its size inside.
void AddOutline(QuadInstance& q, const Basis& basis, const Rect& r, const Color& outline,
                float outlinePixels) {
  // For a 100 by 50 rect and a band of 5 the quad becomes 110 by 60 and its unit 60, so texRect
  // holds 5/60 (about 0.083) and 50/60 (about 0.833). The centre stays, since the quad grows
  // equally on opposite sides.
  const float shortSide = std::max(std::min(std::abs(r.width), std::abs(r.height)), 1e-6f);
  const float grow = 2.f * outlinePixels;
  const float w = std::abs(r.width) + grow, h = std::abs(r.height) + grow;
  q.axisX = basis.right * w;
  q.axisY = basis.up * h;
  q.params.w = w / h;
  const float unit = std::min(w, h);
  q.texRect = {outlinePixels / unit, shortSide / unit, outlinePixels / unit, shortSide / unit};
  q.outline = ToVec4(outline);
}

}  // namespace

// Names match exactly, case included.
QuadShape SpriteShape(const std::string& name) {
  if (name == "rounded") return QuadShape::Rounded;
  if (name == "circle") return QuadShape::Circle;
  if (name == "hand") return QuadShape::Hand;
  if (name == "swipe_arrows") return QuadShape::Arrows;
  if (name == "perfect") return QuadShape::Perfect;
  if (name == "gem") return QuadShape::Gem;
  if (name == "cue_circle") return kCueCircleShape;
  if (name == "cue_triangle") return kCueTriangleShape;
  if (name == "cue_square") return kCueSquareShape;
  if (name == "speaker") return kSpeakerShape;
  if (name == "speaker_off") return kSpeakerOffShape;
  if (name == "cues") return kCuesShape;
  return QuadShape::Rect;
}

void AppendText(std::vector<QuadInstance>& out, const TextLabel& label, const Basis& basis,
                float scale, const Rect& box, const Color& fill) {
  const std::string& text = label.text();
  // Written as a negation so that a NaN scale is turned away too.
  if (text.empty() || !(scale > 0.f) || !std::isfinite(scale)) return;
  const Color color{fill.r, fill.g, fill.b, std::clamp(fill.a, 0.f, 1.f)};
  if (color.a <= 0.f) return;
  const TextOutline outline = OutlineOf(label);
  const TextBlock block = BlockOf(label, box, scale);
  std::size_t lineStart = 0;
  for (int line = 0; line < block.lines; ++line) {
    std::size_t lineEnd = text.find('\n', lineStart);
    // The last line has no newline and ends with the text. lineStart then lies past the end, but
    // the line count stops the loop before another search.
    if (lineEnd == std::string::npos) lineEnd = text.size();
    AppendLine(out, block, line, lineStart, lineEnd, basis, color, outline);
    lineStart = lineEnd + 1;
  }
}

void AppendImage(std::vector<QuadInstance>& out, const Image& image, const Basis& basis,
                 const Rect& rect, const Color& color, const Color& outline, float outlinePixels) {
  if (color.a <= 0.f || rect.width == 0.f || rect.height == 0.f) return;
  const QuadShape shape = SpriteShape(image.sprite());
  ImageFill fill;
  if (!FillOf(image, shape, rect, fill)) return;
  // From here on the possibly shortened rect counts, so centre, axes, aspect and band follow the
  // part that shows.
  const Rect& r = fill.rect;
  QuadInstance q = Quad(basis.At(r.x + 0.5f * r.width, r.y + 0.5f * r.height),
                        basis.right * r.width, basis.up * r.height, color,
                        {static_cast<float>(shape), fill.amount, fill.method,
                         std::abs(r.width) / std::max(std::abs(r.height), 1e-6f)});
  if (outlinePixels > 0.f && outline.a > 0.f) AddOutline(q, basis, r, outline, outlinePixels);
  out.push_back(q);
}

// The sprite must have a shared material, which is dereferenced without a test. Its colour
// multiplies the tint channel by channel, so alpha 0.5 in both gives 0.25.
QuadInstance SpriteQuad(const SpriteRenderer& s) {
  const Transform& t = s.transform();
  const Vec3 scale = t.lossyScale();
  const Color tint = s.color();
  const Material& material = *s.sharedMaterial();
  const Color m = material.color();
  const Vec2 size = s.size() * Vec2(scale);
  // The flips go into the directions rather than the size, because AddOutline rebuilds the axes
  // from absolute sizes and would lose a sign carried there.
  const Vec3 right = t.right() * (s.flipX() ? -1.f : 1.f);
  const Vec3 up = t.up() * (s.flipY() ? -1.f : 1.f);
  const Color color{tint.r * m.r, tint.g * m.g, tint.b * m.b, tint.a * m.a};
  QuadInstance q = Quad(t.position(), right * size.x, up * size.y, color,
                        {static_cast<float>(SpriteShape(s.sprite())), 1.f, 0.f,
                         std::abs(size.x) / std::max(std::abs(size.y), 1e-6f)});
  // A band that keeps the shape legible on whatever lies under it (the colour cues).
  if (material.HasProperty("_OutlineColor")) {
    // The band's width is a share of the shorter side: 0.1 on a 2 by 1 sprite gives 0.1 units. Its
    // alpha is multiplied by the sprite's, so both fade together.
    const Color edge = material.GetColor("_OutlineColor");
    const float width =
        material.GetFloat("_OutlineWidth") * std::min(std::abs(size.x), std::abs(size.y));
    if (width > 0.f && edge.a > 0.f)
      AddOutline(q, Basis{t.position(), right, up}, Rect(0.f, 0.f, size.x, size.y),
                 edge.WithAlpha(edge.a * color.a), width);
  }
  return q;
}

QuadInstance ParticleQuad(const Vec3& center, float size, const Color& color,
                          const CameraView& camera) {
  return Quad(center, camera.right * size, camera.up * size, color,
              {static_cast<float>(QuadShape::SoftDisc), 1.f, 0.f, 1.f});
}

void AppendGlow(std::vector<QuadInstance>& out, const Glow& g, const CameraView& camera) {
  if (g.intensity() <= 0.f) return;
  const MeshRenderer* r = g.gameObject().GetComponent<MeshRenderer>();
  if (!r || !r->isDrawn()) return;
  const Bounds b = r->worldBounds();
  // The largest half extent serves as the mesh's radius. With 0.5 here, a glow radius of 1 and
  // intensity 1, outer is 1.5, the quad is 3 wide and the inner share passed on is 0.333.
  // Intensity widens the halo up to 3, while an opaque colour reaches full alpha near 1.8.
  const float inner = std::max(std::max(b.extents.x, b.extents.y), b.extents.z);
  const float outer = inner + g.radius() * std::min(g.intensity(), 3.f);
  if (outer <= 0.f) return;
  // Pulled towards the eye by the mesh's radius so the track below does not cut the halo.
  const Vec3 toEye = glm::normalize(camera.eye - b.center);
  const Color c = g.color();
  out.push_back(Quad(b.center + toEye * inner, camera.right * (2.f * outer),
                     camera.up * (2.f * outer),
                     {c.r, c.g, c.b, std::clamp(c.a * 0.55f * g.intensity(), 0.f, 1.f)},
                     {static_cast<float>(QuadShape::Halo), 1.f, inner / outer, 1.f}));
}

}  // namespace engine::gfx
