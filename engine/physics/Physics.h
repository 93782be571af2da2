// PLACEHOLDER: physics queries (to be written).
#pragma once
namespace engine {
class Physics {
 public:
};
}  // namespace engine
