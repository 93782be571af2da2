#include "engine/scene/ObjectTable.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <utility>

namespace engine {

void ObjectTable::Add(std::unique_ptr<GameObject> object) {
  assert(objects_.empty() || objects_.back()->id() < object->id());
  objects_.push_back(std::move(object));
}

std::size_t ObjectTable::IndexOf(ObjectId id) const {
  const auto it = std::lower_bound(
      objects_.begin(), objects_.end(), id,
      [](const std::unique_ptr<GameObject>& o, ObjectId wanted) { return o->id() < wanted; });
  return static_cast<std::size_t>(it - objects_.begin());
}

GameObject* ObjectTable::Find(ObjectId id) const {
  const std::size_t i = IndexOf(id);
  return Holds(i, id) ? objects_[i].get() : nullptr;
}

void ObjectTable::Erase(ObjectId id) {
  const std::size_t i = IndexOf(id);
  if (!Holds(i, id)) return;
  const std::unique_ptr<GameObject> gone = std::move(objects_[i]);
  objects_.erase(objects_.begin() + static_cast<std::ptrdiff_t>(i));
}

void ObjectTable::Clear() {
  const std::vector<std::unique_ptr<GameObject>> gone = std::move(objects_);
  objects_.clear();
}

}  // namespace engine
