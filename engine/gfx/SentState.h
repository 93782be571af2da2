// SentState: what the renderer last gave GL — a uniform's value, a binding, a switch, the material
// a program holds — so that it calls GL only for what changed. GL-free, so tests can check when a
// value goes out again without a context.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace engine::gfx {

// One piece of state, unknown until first sent. Values are compared bit for bit (the same bits
// sent twice are the same state; a short compare of a whole matrix).
template <class T>
class SentValue {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  // True when v has to be sent: nothing was sent yet, or something else was. Remembers v.
  bool Changed(const T& v) {
    // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): bit for bit is what is meant here.
    if (known_ && std::memcmp(&value_, &v, sizeof(T)) == 0) return false;
    value_ = v;
    known_ = true;
    return true;
  }
  // The state is unknown again (the context was lost, or someone else may have changed it).
  void Forget() { known_ = false; }

 private:
  T value_{};
  bool known_ = false;
};

// The material a program's material uniforms were last sent for, by the material's id (never
// reused) and version (bumped by every change of a value).
class SentMaterial {
 public:
  // True when the material's values have to be sent: the program holds another material's, or
  // this one's from before a change. Remembers the material.
  bool Changed(std::uint64_t id, std::uint64_t version) {
    if (known_ && id == id_ && version == version_) return false;
    id_ = id;
    version_ = version;
    known_ = true;
    return true;
  }
  void Forget() { known_ = false; }

 private:
  std::uint64_t id_ = 0, version_ = 0;
  bool known_ = false;
};

}  // namespace engine::gfx
