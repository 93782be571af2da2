#include "engine/render/RenderLists.h"

namespace engine {

RenderLists& RenderLists::Current() {
  // Never destroyed, so a World torn down during static destruction can still disable its
  // components out of the lists. Tearing a World down disables every live component, so the
  // lists are empty again before the next World exists.
  static RenderLists* const lists = new RenderLists;
  return *lists;
}

}  // namespace engine
