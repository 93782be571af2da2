/*
 * Hands each scheduled reminder to the base class, after a console note on the first that it will
 * not be delivered.
 */
#include "app/web/WebNotifications.h"

#include <emscripten.h>

namespace prismhop {

void WebNotifications::Schedule(const engine::Notification& notification) {
  // Later calls skip the note but still reach the base.
  if (!told_) {
    told_ = true;
    EM_ASM(console.info("Reminders are kept but not delivered: a web page cannot show a " +
                        "notification at a set time once it is closed."));
  }
  engine::MemoryNotifications::Schedule(notification);
}

}  // namespace prismhop
