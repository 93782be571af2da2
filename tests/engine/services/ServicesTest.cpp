// The default service set of a World, and swapping in backends.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/services/MemoryNotifications.h"
#include "engine/services/MemoryPrefsBackend.h"
#include "engine/services/Services.h"
#include "support/WorldFixture.h"

namespace engine::testing {
namespace {

class ServicesTest : public WorldFixture {
 protected:
  // Looked up on each call, so it follows whichever World is current.
  Services& services() { return World::Current().services(); }
};

TEST_F(ServicesTest, EveryWorldStartsWithTheSameWorkingSet) {
  // Compares the first draw, so it has to run before anything else in the test takes a number from
  // this generator.
  EXPECT_EQ(services().random().NextUInt(), Random(Random::kDefaultSeed).NextUInt());
  EXPECT_EQ(services().prefs().GetInt("CURRENT_LEVEL", 1), 1);
  EXPECT_EQ(services().prefs().backend().description(), "memory");
  // The cast gives null if the default service is of another type.
  EXPECT_NE(dynamic_cast<MemoryNotifications*>(&services().notifications()), nullptr);
  EXPECT_EQ(services().haptics().total(), 0);
  EXPECT_FALSE(services().clock().fixed());
  // Leave traces a second World must not see.
  services().prefs().SetInt("CURRENT_LEVEL", 5);
  services().haptics().Success();
}

TEST_F(ServicesTest, SwappedBackendsAreUsedAndTheirValuesRead) {
  services().SetPrefsBackend(std::make_unique<MemoryPrefsBackend>(
      R"({"format":"prismhop-prefs","version":1,"values":{"CURRENT_LEVEL":{"int":12}}})"));
  // The 12 can only come from the swapped-in text, as the default passed here is 1.
  EXPECT_EQ(services().prefs().GetInt("CURRENT_LEVEL", 1), 12);

  auto notifications = std::make_unique<MemoryNotifications>();
  // Kept before ownership moves to the services, so the test can count the calls that reach this
  // very object.
  MemoryNotifications* raw = notifications.get();
  services().SetNotifications(std::move(notifications));
  services().notifications().CancelAllScheduled();
  EXPECT_EQ(raw->cancelScheduledCalls(), 1);
}

}  // namespace
}  // namespace engine::testing
