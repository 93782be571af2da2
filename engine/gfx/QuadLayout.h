// QuadLayout: the quads of text, HUD images, sprites, particles and glow halos, laid out on the
// CPU for the quad program. GL-free, so tests can check the layout without a context.
#pragma once

#include <string>
#include <vector>

#include "engine/gfx/FrameView.h"
#include "engine/math/Math.h"
#include "engine/render/Rect.h"

namespace engine {
class Glow;
class Image;
class SpriteRenderer;
class TextLabel;
}  // namespace engine

namespace engine::gfx {

// Where 2D layout coordinates go: origin + right * x + up * y (world or screen pixels).
struct Basis {
  Vec3 origin{0.f};
  Vec3 right{1.f, 0.f, 0.f};
  Vec3 up{0.f, 1.f, 0.f};
  Vec3 At(float x, float y) const { return origin + right * x + up * y; }
};

// The quad program's shapes beyond QuadShape's own, numbered on from them: the colour cues of the
// three game colours ("cue_circle", "cue_triangle", "cue_square"), and the HUD's icons for the
// sound switch ("speaker", "speaker_off") and the colour-cue switch ("cues").
inline constexpr QuadShape kCueCircleShape{10};
inline constexpr QuadShape kCueTriangleShape{11};
inline constexpr QuadShape kCueSquareShape{12};
inline constexpr QuadShape kSpeakerShape{13};
inline constexpr QuadShape kSpeakerOffShape{14};
inline constexpr QuadShape kCuesShape{15};

// The shape a sprite name draws; "white", empty and unknown names draw a plain rectangle.
QuadShape SpriteShape(const std::string& name);

// The label's glyphs in box (its lines aligned as the label says), scale basis units per atlas
// pixel, in fill (alpha clamped; transparent text adds nothing).
void AppendText(std::vector<QuadInstance>& out, const TextLabel& label, const Basis& basis,
                float scale, const Rect& box, const Color& fill);
// The image in rect, filled as it says; outline: the band's colour, outlinePixels its width on
// screen (0: none).
void AppendImage(std::vector<QuadInstance>& out, const Image& image, const Basis& basis,
                 const Rect& rect, const Color& color, const Color& outline, float outlinePixels);
// A sprite in its object's xy plane. A material with "_OutlineColor" puts a band of that colour
// around the shape, "_OutlineWidth" of the sprite's shorter side wide (outside its size).
QuadInstance SpriteQuad(const SpriteRenderer& sprite);
// A camera-facing soft disc.
QuadInstance ParticleQuad(const Vec3& center, float size, const Color& color,
                          const CameraView& camera);
// The halo around the object's drawn mesh, if the glow shows at all.
void AppendGlow(std::vector<QuadInstance>& out, const Glow& glow, const CameraView& camera);

}  // namespace engine::gfx
