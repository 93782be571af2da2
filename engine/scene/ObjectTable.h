// ObjectTable: the scene objects alive, owned and found by id.
//
// Finding is what the table is for: every weak handle asks it at each use, thousands of times a
// frame. So it is an open-addressed hash table (linear probing, at most half full): a lookup is
// one or two reads of a packed array, where a binary search over the objects took a dozen. The
// home slot comes from a multiplicative hash of the id rather than its low bits: a scene's objects
// have nearly consecutive ids, which would otherwise fill one long run of slots, and taking an
// object out would then walk the whole run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/scene/GameObject.h"

namespace engine {

class ObjectTable {
 public:
  ObjectTable() = default;
  ~ObjectTable();
  ObjectTable(const ObjectTable&) = delete;
  ObjectTable& operator=(const ObjectTable&) = delete;

  // Takes the object in; no object in the table has its id.
  void Add(std::unique_ptr<GameObject> object);
  // The object with that id, or null when it is not (or no longer) in the table.
  GameObject* Find(ObjectId id) const {
    if (slots_.empty()) return nullptr;
    for (std::size_t i = HomeOf(id);; i = Next(i)) {
      const Slot& slot = slots_[i];
      if (slot.id == id) return slot.object;
      if (slot.id == kNoId) return nullptr;
    }
  }
  bool Contains(ObjectId id) const { return Find(id) != nullptr; }
  // Destroys the object with that id, if there is one. It is out of the table by the time its
  // destructor runs, as it is in every case below.
  void Erase(ObjectId id);
  // Destroys every object.
  void Clear();
  std::size_t size() const { return count_; }

 private:
  static constexpr ObjectId kNoId = 0;  // ids start at 1
  struct Slot {
    ObjectId id = kNoId;
    GameObject* object = nullptr;  // owned
  };

  std::size_t HomeOf(ObjectId id) const {
    // Fibonacci hashing: the top bits of the id times 2^64 over the golden ratio.
    return static_cast<std::size_t>((id * 0x9E3779B97F4A7C15ull) >> shift_);
  }
  std::size_t Next(std::size_t i) const { return (i + 1) & (slots_.size() - 1); }
  void Place(ObjectId id, GameObject* object);
  // Takes the object out of its slot; the caller owns it from then on.
  std::unique_ptr<GameObject> Take(ObjectId id);
  void Regrow(std::size_t slotCount);

  std::vector<Slot> slots_;  // a power of two of them, at most half in use
  unsigned shift_ = 64;      // 64 - log2(slot count)
  std::size_t count_ = 0;
};

}  // namespace engine
