// PLACEHOLDER: services (to be written).
#pragma once
namespace engine {
class Services {
 public:
};
}  // namespace engine
