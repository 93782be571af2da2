// PLACEHOLDER: gestures (to be written).
#pragma once
namespace engine {
class GestureSource {
 public:
  void Process(double /*realtime*/) {}
};
}  // namespace engine
