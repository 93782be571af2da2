// Ranking: a racer's place in the race variant, shown on its label ("1st", "2nd", ...). The run
// controller sorts every racer's Ranking by how far forward its model is and hands each its place.
#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace engine {
class TextLabel;
class Transform;
}  // namespace engine

namespace game {

class Ranking : public engine::Component {
  PRISMHOP_COMPONENT(Ranking, engine::Component);

 public:
  // A bot's world label stands this high over the track, and does not hop with its bot: riding a
  // hop it would sweep over the rows ahead of it, the ball's next landing among them.
  static constexpr float kLabelHeight = 1.25f;
  // The ball's own label lies low in front of it (towards the camera), so that it is drawn under
  // the ball on the screen, clear of the ball however high it hops and of the rows ahead.
  static constexpr float kBallLabelHeight = 0.2f;
  static constexpr float kBallLabelNearer = 1.3f;

  // The label in the world over the racer; the screen label serves when there is none.
  engine::TextLabel* worldLabel = nullptr;
  engine::TextLabel* screenLabel = nullptr;
  // The racer's model: its world z decides the place.
  engine::Transform* playerModel = nullptr;

  // Shows a place on the label.
  void SetText(int rank);
  // The place last shown (0 before the first).
  int rank() const { return rank_; }

 private:
  int rank_ = 0;
};

}  // namespace game
