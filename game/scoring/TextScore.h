// TextScore: a pooled floating score text that rises from a landed platform, tilts and fades,
// then goes back to the pool by deactivating itself.
#pragma once

#include <string>
#include <string_view>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class TextLabel;
}

namespace game {

class TextScore : public engine::Component {
  PRISMHOP_COMPONENT(TextScore, engine::Component);

 public:
  engine::TextLabel* textMesh = nullptr;

  // At creation: the label is always drawn, even when its bounds look off-screen.
  void Awake() override;
  // When first active: listens for scene loads for the rest of its (pooled) life.
  void Start() override;
  void OnDestroy() override;

  // Shows s in colour c rising from pos.
  void Init(engine::Vec3 pos, engine::Color c, std::string_view s);
  // Stops every tween on the label and on the object's transform.
  void Reset();
  // A scene load sends every text back to the pool at once.
  void OnSceneLoaded(const std::string& scene);
};

}  // namespace game
