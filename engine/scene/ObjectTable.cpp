#include "engine/scene/ObjectTable.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>
#include <utility>

namespace engine {

namespace {
constexpr std::size_t kFirstSlotCount = 256;
}  // namespace

ObjectTable::~ObjectTable() {
  Clear();
}

void ObjectTable::Add(std::unique_ptr<GameObject> object) {
  assert(object && !Contains(object->id()) && object->id() != kNoId);
  if (2 * (count_ + 1) > slots_.size()) Regrow(std::max(kFirstSlotCount, 2 * slots_.size()));
  const ObjectId id = object->id();
  Place(id, object.release());
  ++count_;
}

void ObjectTable::Erase(ObjectId id) {
  if (!Contains(id)) return;
  const std::unique_ptr<GameObject> gone = Take(id);
}

void ObjectTable::Clear() {
  // Out of the table first, then destroyed. (A World's teardown destroys every object through the
  // scene before it clears the table, so this destroys nothing there.)
  std::vector<std::unique_ptr<GameObject>> gone;
  gone.reserve(count_);
  for (Slot& slot : slots_) {
    if (slot.id == kNoId) continue;
    gone.emplace_back(slot.object);
    slot = Slot{};
  }
  count_ = 0;
}

void ObjectTable::Place(ObjectId id, GameObject* object) {
  std::size_t i = HomeOf(id);
  while (slots_[i].id != kNoId) i = Next(i);
  slots_[i] = {id, object};
}

std::unique_ptr<GameObject> ObjectTable::Take(ObjectId id) {
  std::size_t hole = HomeOf(id);
  while (slots_[hole].id != id) hole = Next(hole);
  std::unique_ptr<GameObject> taken(slots_[hole].object);
  // Linear probing leaves no tombstones: each later entry of the run whose home is not between the
  // hole and itself moves back into the hole, and leaves its own hole behind.
  for (std::size_t i = Next(hole); slots_[i].id != kNoId; i = Next(i)) {
    const std::size_t home = HomeOf(slots_[i].id);
    const bool homeAfterHole = hole <= i ? (hole < home && home <= i) : (hole < home || home <= i);
    if (homeAfterHole) continue;
    slots_[hole] = slots_[i];
    hole = i;
  }
  slots_[hole] = Slot{};
  --count_;
  return taken;
}

void ObjectTable::Regrow(std::size_t slotCount) {
  std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(slotCount));
  shift_ = 64u - static_cast<unsigned>(std::countr_zero(slotCount));
  for (const Slot& slot : old)
    if (slot.id != kNoId) Place(slot.id, slot.object);
}

}  // namespace engine
