/*
 * Finds entries by creation index and blanks or updates them in place, so positions stay stable
 * for a pass in progress.
 */
#include "engine/scene/ComponentList.h"

#include <algorithm>

namespace engine {

void ComponentList::Remove(const Component& c) {
  if (Entry* e = EntryOf(c)) {
    e->component = nullptr;
    hasBlanks_ = true;
  }
}

void ComponentList::UpdateOrderChanged(const Component& c) {
  if (Entry* e = EntryOf(c)) e->updateOrder = c.updateOrder();
}

// Needs entries sorted by creation index. A blanked entry keeps its index but no longer matches c.
ComponentList::Entry* ComponentList::EntryOf(const Component& c) {
  const auto at =
      std::lower_bound(entries_.begin(), entries_.end(), c.creationIndex(),
                       [](const Entry& e, std::uint64_t index) { return e.creationIndex < index; });
  return at != entries_.end() && at->component == &c ? &*at : nullptr;
}

}  // namespace engine
