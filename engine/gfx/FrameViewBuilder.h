// FrameViewBuilder: fills a FrameView from the World's render lists each frame, without a GL call.
// Its scratch and the view's lists are kept from frame to frame, so that once the scene has reached
// its size a frame allocates nothing.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/gfx/BatchPlan.h"
#include "engine/gfx/FrameView.h"
#include "engine/gfx/TrailStrip.h"
#include "engine/math/Math.h"
#include "engine/render/HudLayout.h"
#include "engine/render/ScreenMetrics.h"

namespace engine {
class Camera;
class Image;
class Shadow;
class TextLabel;
class World;
struct RenderLists;
}  // namespace engine

namespace engine::gfx {

struct Basis;

class FrameViewBuilder {
 public:
  // Kept-on-screen world labels stay this fraction of the screen's width from its edges.
  static constexpr float kScreenMargin = 0.02f;

  FrameViewBuilder();

  // The UI units the HUD is authored in (1080 x 1920 unless set), fitted into the viewport.
  void SetUiReferenceSize(const Vec2& size);
  // What world draws this frame into a viewport of width x height pixels (both above 0). The view
  // stays valid until the next Build or until the scene changes.
  const FrameView& Build(World& world, int width, int height);
  const FrameView& view() const { return view_; }

 private:
  // A HUD element: an image or a screen label.
  struct UiElement {
    const Image* image = nullptr;
    const TextLabel* label = nullptr;
  };

  void CollectBackground(const Camera* camera, const RenderLists& lists);
  void CollectCamera(const Camera& camera);
  void CollectLightAndFog(const RenderLists& lists);
  void CollectMeshes(const Camera& camera, const RenderLists& lists);
  void CollectTrails(const RenderLists& lists);
  void CollectWorldEffects(const RenderLists& lists);
  void CollectWorldLabels(const RenderLists& lists);
  // Moves the quads from first on (one label's glyphs, depth in front of the eye) inwards so that
  // they lie wholly on screen.
  void KeepGlyphsOnScreen(std::size_t first, float depth);
  void CollectScreenQuads(World& world, const RenderLists& lists);
  void GatherUiElements(const RenderLists& lists);
  void AppendUiElement(const UiElement& element, const ScreenMetrics& metrics);
  // The element itself, or with shadow its drop shadow.
  void AppendUiGraphic(const UiElement& element, const Basis& basis, const Rect& rect,
                       const ScreenMetrics& metrics, float groupAlpha, const Shadow* shadow);
  void ClearFrameLists();
  void ListPasses();

  FrameView view_;
  MeshBatches batches_;
  std::vector<PlannedBatch> plan_;
  TrailStripBuilder trailStrip_;
  std::vector<TrailKnot> trailKnots_;
  std::vector<UiElement> uiElements_;  // in creation order, images and labels interleaved
  Vec2 uiReference_ = kDefaultUiReference;
};

}  // namespace engine::gfx
