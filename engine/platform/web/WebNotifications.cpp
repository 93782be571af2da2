/*
 * Hands every reminder to the in-memory base class, after a console notice on the first call.
 */
#include "engine/platform/web/WebNotifications.h"

#include <emscripten.h>

namespace engine {

void WebNotifications::Schedule(const Notification& notification) {
  // The flag belongs to the instance, so a second object would print the notice again.
  if (!told_) {
    told_ = true;
    EM_ASM(console.info("Reminders are kept but not delivered: a web page cannot show a " +
                        "notification at a set time once it is closed."));
  }
  MemoryNotifications::Schedule(notification);
}

}  // namespace engine
