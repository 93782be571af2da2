// OvUtils: the game's own random generators, the shuffle behind every colour and order draw, the
// frame-rate and quality setup, a scene-loaded event of our own and scene loading helpers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Shared.h"
#include "engine/event/Event.h"
#include "engine/services/Random.h"

namespace engine {
struct AsyncOperation;
class Transform;
}  // namespace engine

namespace game {

// What the frame setup asks of the renderer and the frame loop; the renderer reads it when it
// builds its targets.
struct QualitySettings {
  int antiAliasing = 0;  // MSAA sample count; 0 off
  bool anisotropicFiltering = false;
  int shadowCascades = 0;
  int vSyncCount = 1;  // frames per vertical blank; 0 off
  // Physics never steps on its own (only queries), and frame steps are not capped: both values are
  // far beyond any real frame.
  float fixedDeltaTime = 16666.666f;
  float maximumDeltaTime = 8333.333f;
};

class OvUtils {
 public:
  // Used by RandomValue and both RandomRange.
  static inline std::unique_ptr<engine::Random> Random = std::make_unique<engine::Random>();
  // Created by the first InitFrameRate; raised after every scene load from then on.
  static inline engine::Shared<engine::Event<>> OnSceneLoaded;
  static inline bool isInit = false;
  // Used by Shuffle only.
  static inline std::unique_ptr<engine::Random> rng = std::make_unique<engine::Random>();

  static inline QualitySettings quality;

  // Fisher-Yates from the end: n - 1 draws for n elements, none for 0 or 1.
  template <class T>
  static void Shuffle(std::vector<T>& list) {
    std::size_t n = list.size();
    while (n > 1) {
      const auto k = static_cast<std::size_t>(rng->Below(static_cast<std::uint32_t>(n)));
      --n;
      T value = std::move(list[k]);
      list[k] = std::move(list[n]);
      list[n] = std::move(value);
    }
  }

  // First call: creates OnSceneLoaded and hooks SceneLoaded to the engine's scene loads. Every
  // call: frame rate and quality settings.
  static void InitFrameRate();
  static void SetFrameRate();
  // Listener of the engine's scene-loaded notification.
  static void SceneLoaded(const std::string& scene);

  static float RandomValue();
  static float RandomRange(float min, float max);
  static int RandomRange(int min, int max);

  // Scene names in build order, for loading by index; the app fills it. The active scene counts as
  // index 0 when it is not listed.
  static inline std::vector<std::string> scenesInBuild;

  static engine::Shared<engine::AsyncOperation> ReloadCurrentScene();
  // The scene after (before) the active one in scenesInBuild; past either end there is no scene
  // to load and the result is null.
  static engine::Shared<engine::AsyncOperation> LoadNextScene();
  static engine::Shared<engine::AsyncOperation> LoadPreviousScene();
  static void DOMemoryCleaning(bool unloadResources);
  static bool SupportVibration();

  static float X(const engine::Transform* t);
  static float Y(const engine::Transform* t);
  static float Z(const engine::Transform* t);

  static void ResetStatics();
};

}  // namespace game
