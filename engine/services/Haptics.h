// Haptics: the device's haptic feedback (success, failure, light and heavy impacts, the default
// vibration), counted on every call and passed to a platform backend when one is set.
//
// Without a backend (headless, tests) calls are only counted, so tests assert on counts per kind.
#pragma once

#include <array>
#include <cstddef>
#include <functional>

namespace engine {

enum class HapticKind { Success, Failure, LightImpact, HeavyImpact, DefaultVibration };

class Haptics {
 public:
  using Backend = std::function<void(HapticKind kind)>;
  static constexpr std::size_t kKindCount = 5;

  void Success() { Play(HapticKind::Success); }
  void Failure() { Play(HapticKind::Failure); }
  void LightImpact() { Play(HapticKind::LightImpact); }
  void HeavyImpact() { Play(HapticKind::HeavyImpact); }
  void Vibrate() { Play(HapticKind::DefaultVibration); }
  void Play(HapticKind kind);

  // canVibrate says whether the device behind the backend has a vibrator at all (a desktop browser
  // has none); an empty backend goes back to counting only.
  void SetBackend(Backend backend, bool canVibrate = true);
  bool canVibrate() const { return canVibrate_; }

  int count(HapticKind kind) const {
    const auto index = static_cast<std::size_t>(kind);
    return index < kKindCount ? counts_[index] : 0;
  }
  int total() const;
  void ResetCounts() { counts_.fill(0); }

 private:
  Backend backend_;
  bool canVibrate_ = false;
  std::array<int, kKindCount> counts_{};
};

}  // namespace engine
