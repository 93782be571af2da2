/*
 * Fills a World's services with in-memory defaults and lets a platform swap two of them; a null
 * replacement is ignored, so notifications() always has an object to dereference.
 */
#include "engine/services/Services.h"

#include "engine/services/MemoryNotifications.h"
#include "engine/services/MemoryPrefsBackend.h"

namespace engine {

Services::Services()
    : prefs_(log_, std::make_unique<MemoryPrefsBackend>()),
      notifications_(std::make_unique<MemoryNotifications>()) {}

Services::~Services() = default;

void Services::SetPrefsBackend(std::unique_ptr<PrefsBackend> backend) {
  if (backend) prefs_.SetBackend(std::move(backend));
}

void Services::SetNotifications(std::unique_ptr<Notifications> notifications) {
  if (notifications) notifications_ = std::move(notifications);
}

}  // namespace engine
