// ObjectTable: the scene objects alive, owned and found by id. Ids only grow, so a new object
// always goes last and the table stays sorted by id with no reordering: a binary search finds an
// object. For the few hundred objects of a scene that is as quick as a hash map, with a good deal
// less code in the browser's download.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/scene/GameObject.h"

namespace engine {

class ObjectTable {
 public:
  // Takes the object in; its id is larger than that of every object in the table.
  void Add(std::unique_ptr<GameObject> object);
  // The object with that id, or null when it is not (or no longer) in the table.
  GameObject* Find(ObjectId id) const;
  bool Contains(ObjectId id) const { return Find(id) != nullptr; }
  // Destroys the object with that id, if there is one. It is out of the table by the time its
  // destructor runs, as it is in every case below.
  void Erase(ObjectId id);
  // Destroys every object.
  void Clear();
  std::size_t size() const { return objects_.size(); }

 private:
  // Where the object with that id is, or would go.
  std::size_t IndexOf(ObjectId id) const;
  bool Holds(std::size_t index, ObjectId id) const {
    return index < objects_.size() && objects_[index]->id() == id;
  }

  std::vector<std::unique_ptr<GameObject>> objects_;  // by id
};

}  // namespace engine
