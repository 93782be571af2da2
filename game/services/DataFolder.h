// DataFolder: where the game keeps its own files (analytics lines, the notification schedule) —
// $XDG_DATA_HOME/prismhop, else ~/.local/share/prismhop, unless the app sets another folder.
#pragma once

#include <filesystem>
#include <optional>

namespace game {

class DataFolder {
 public:
  static void Set(std::filesystem::path folder);
  // The folder set, or the default; the folder may not exist yet.
  static std::filesystem::path Get();
  // The default from the environment ("." when neither variable is set).
  static std::filesystem::path Default();

  // Back to the default (process configuration: a new World does not reset it).
  static void Clear();

 private:
  static inline std::optional<std::filesystem::path> folder_;
};

}  // namespace game
