// EventManager: the game's broadcast hub — nine events in static fields that outlive every scene
// reload, so raisers and listeners never hold each other.
#pragma once

#include "engine/core/Shared.h"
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
  static inline engine::Shared<OnTouch> onTouch = engine::MakeShared<OnTouch>();
  static inline engine::Shared<OnUpdateCamera> onUpdateCamera =
      engine::MakeShared<OnUpdateCamera>();
  static inline engine::Shared<GameEvent> onSceneWillLoad = engine::MakeShared<GameEvent>();
  static inline engine::Shared<GameEvent> onGameOver = engine::MakeShared<GameEvent>();
  static inline engine::Shared<GameEvent> onGameStart = engine::MakeShared<GameEvent>();
  static inline engine::Shared<GameEvent> onGetFever = engine::MakeShared<GameEvent>();
  static inline engine::Shared<GameEvent> onFeverStart = engine::MakeShared<GameEvent>();
  static inline engine::Shared<GameEvent> onFeverEnd = engine::MakeShared<GameEvent>();
  static inline engine::Shared<GameEvent> onPlayerBounce = engine::MakeShared<GameEvent>();

  // Creation rule: with more than one pool in the loaded scenes this is a reloaded scene's hub,
  // which removes its own object and leaves the first load's events (and listeners) in place;
  // otherwise it installs nine new, empty events.
  void Awake() override;

  static void ResetStatics();
};

}  // namespace game
