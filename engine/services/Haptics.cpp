/*
 * Counts each request of a known kind, then passes it to the backend if one is set.
 */
#include "engine/services/Haptics.h"

#include <numeric>

namespace engine {

void Haptics::Play(HapticKind kind) {
  const auto index = static_cast<std::size_t>(kind);
  if (index >= kKindCount) return;
  ++counts_[index];
  if (backend_) backend_(kind);
}

void Haptics::SetBackend(Backend backend, bool canVibrate) {
  backend_ = std::move(backend);
  // Tests the member, since the parameter has just been moved from.
  canVibrate_ = backend_ ? canVibrate : false;
}

int Haptics::total() const {
  return std::accumulate(counts_.begin(), counts_.end(), 0);
}

}  // namespace engine
