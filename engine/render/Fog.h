// Fog: the scene's distance fog. Game code sets its colour (and tunables) and then asks it to
// Refresh; the renderer draws with the values of the last refresh, so a colour is only seen once it
// has been pushed — as with a fog controller that applies its settings on request. Enabling the
// component refreshes too, so an authored fog is in force from its first frame.
#pragma once

#include "engine/math/Math.h"
#include "engine/render/RenderLists.h"
#include "engine/scene/Component.h"

namespace engine {

enum class FogMode { Linear, Exponential, ExponentialSquared };

class Fog : public Component {
  PRISMHOP_COMPONENT(Fog, Component);

 public:
  struct Settings {
    Color color{0.5f, 0.5f, 0.5f, 1.f};
    FogMode mode = FogMode::Linear;
    float startDistance = 10.f;  // Linear: world units from the camera where fog begins
    float endDistance = 60.f;    // Linear: where it is complete
    float density = 0.02f;       // Exponential modes: per world unit
    friend bool operator==(const Settings&, const Settings&) = default;
  };

  Color color() const { return pending_.color; }
  void SetColor(const Color& c) { pending_.color = c; }
  FogMode mode() const { return pending_.mode; }
  void SetMode(FogMode m) { pending_.mode = m; }
  float startDistance() const { return pending_.startDistance; }
  void SetStartDistance(float d) { pending_.startDistance = d; }
  float endDistance() const { return pending_.endDistance; }
  void SetEndDistance(float d) { pending_.endDistance = d; }
  float density() const { return pending_.density; }
  void SetDensity(float d) { pending_.density = d; }

  // Pushes the values set so far to the renderer.
  void Refresh();
  // What the renderer draws with.
  const Settings& applied() const { return applied_; }
  // How much of a surface at this distance from the camera is fog colour (0 clear .. 1 full), for
  // the applied settings; the shaders compute the same.
  float Amount(float distance) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  RenderListSeat<Fog> seat_;
  Settings pending_;
  Settings applied_;
};

}  // namespace engine
