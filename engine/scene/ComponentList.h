// ComponentList: components in creation order, as the scene's frame passes walk them. A component
// that goes is only blanked, since a pass may be walking the list at that moment (the walkers skip
// null entries); Compact closes the gaps between passes.
//
// Each entry keeps beside the component what the passes test first — its object and its update
// order — and its creation index, so that a pass over a few hundred pooled pieces that are not in
// play reads the packed list and their objects rather than every component, and finding a
// component to blank is a binary search that reads no component.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {

class ComponentList {
 public:
  struct Entry {
    Component* component;  // null: gone since the last Compact
    GameObject* object;    // the component's
    std::uint64_t creationIndex;
    int updateOrder;  // the component's, kept equal to it (see UpdateOrderChanged)
  };

  // c was created after every component in the list.
  void Add(Component& c) {
    entries_.push_back({&c, &c.gameObject(), c.creationIndex(), c.updateOrder()});
  }
  // Blanks c's entry, if the list has one.
  void Remove(const Component& c);
  // c has a new update order.
  void UpdateOrderChanged(const Component& c);
  // Drops the blank entries, and those for which drop(component) is true.
  template <class Drop>
  void CompactWhere(Drop drop) {
    std::erase_if(entries_, [&](const Entry& e) { return !e.component || drop(*e.component); });
    hasBlanks_ = false;
  }
  void Compact() {
    if (hasBlanks_) CompactWhere([](const Component&) { return false; });
  }
  void Clear() {
    entries_.clear();
    hasBlanks_ = false;
  }

  std::size_t size() const { return entries_.size(); }
  const Entry& entry(std::size_t i) const { return entries_[i]; }
  // Null where a component went since the last Compact.
  Component* operator[](std::size_t i) const { return entries_[i].component; }

 private:
  Entry* EntryOf(const Component& c);

  std::vector<Entry> entries_;
  bool hasBlanks_ = false;
};

}  // namespace engine
