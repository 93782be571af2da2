// EventManager: the game's broadcast hub — nine events in static fields that outlive every scene
// reload, so raisers and listeners never hold each other.
#pragma once

#include <memory>

#include "engine/event/Event.h"
#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

// A swipe moved: (sideways, vertical, 0) in world units, and the swipe gain.
class OnTouch : public engine::Event<engine::Vec3, float> {};
// The ball moved forward: its world z.
class OnUpdateCamera : public engine::Event<float> {};
using GameEvent = engine::Event<>;

class EventManager : public engine::Component {
  PRISMHOP_COMPONENT(EventManager, engine::Component);

 public:
  // The hub that created the current events; nothing reads it.
  static inline engine::Ref<EventManager> instance;

  // Never null: the start values serve until the first hub replaces them.
  static inline std::shared_ptr<OnTouch> onTouch = std::make_shared<OnTouch>();
  static inline std::shared_ptr<OnUpdateCamera> onUpdateCamera = std::make_shared<OnUpdateCamera>();
  static inline std::shared_ptr<GameEvent> onSceneWillLoad = std::make_shared<GameEvent>();
  static inline std::shared_ptr<GameEvent> onGameOver = std::make_shared<GameEvent>();
  static inline std::shared_ptr<GameEvent> onGameStart = std::make_shared<GameEvent>();
  static inline std::shared_ptr<GameEvent> onGetFever = std::make_shared<GameEvent>();
  static inline std::shared_ptr<GameEvent> onFeverStart = std::make_shared<GameEvent>();
  static inline std::shared_ptr<GameEvent> onFeverEnd = std::make_shared<GameEvent>();
  static inline std::shared_ptr<GameEvent> onPlayerBounce = std::make_shared<GameEvent>();

  // Creation rule: with more than one pool in the loaded scenes this is a reloaded scene's hub,
  // which removes its own object and leaves the first load's events (and listeners) in place;
  // otherwise it installs nine new, empty events.
  void Awake() override;

  static void ResetStatics();
};

}  // namespace game
