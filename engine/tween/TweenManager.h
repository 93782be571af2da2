// PLACEHOLDER: the tween facility (to be written).
#pragma once
#include <cstdint>
namespace engine {
class Time;
class TweenManager {
 public:
  explicit TweenManager(const Time& time) : time_(time) {}
  void Update(float /*deltaTime*/, float /*unscaledDeltaTime*/) {}
  // Kills, without completion, every tween linked to the object with this id.
  void KillLinked(std::uint64_t /*objectId*/) {}
 private:
  const Time& time_;
};
}  // namespace engine
