/*
 * Checks which listeners an event calls, how often and in what order, above all when the list
 * changes or the event is raised again during a raise. Listeners write their name and the value
 * into a shared log, and each test compares that log with the exact calls it expects.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/event/Event.h"

namespace {

using engine::Event;

// The event is needed by RemoveSelf alone, so listeners that never use it leave it null.
struct Listener {
  std::vector<std::string>* log = nullptr;
  std::string name;
  Event<int>* event = nullptr;
  void OnValue(int v) { log->push_back(name + ":" + std::to_string(v)); }
  void OnOther(int v) { log->push_back(name + "-other:" + std::to_string(v)); }
  void RemoveSelf(int v) {
    log->push_back(name + " removes:" + std::to_string(v));
    event->Remove(this, &Listener::RemoveSelf);
  }
};

// A free function has no receiver to carry the log, so the test sets this before it raises.
std::vector<std::string>* gLog = nullptr;
void FreeListener(int v) {
  gLog->push_back("free:" + std::to_string(v));
}

TEST(Event, AddAppendsWithoutDuplicateCheckAndCallsInOrder) {
  std::vector<std::string> log;
  Event<int> e;
  Listener a{&log, "a"}, b{&log, "b"};
  e.Add(&a, &Listener::OnValue);
  e.Add(&b, &Listener::OnValue);
  e.Add(&a, &Listener::OnValue);
  e.Raise(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1", "a:1"}));
  EXPECT_EQ(e.Count(), 3u);
}

TEST(Event, RemoveTakesOutOneMatchingPairAndIgnoresUnknownPairs) {
  std::vector<std::string> log;
  Event<int> e;
  Listener a{&log, "a"}, b{&log, "b"};
  gLog = &log;
  e.Add(&a, &Listener::OnValue);
  e.Add(&a, &Listener::OnOther);
  e.Add(&FreeListener);
  // Receiver and operation must both match: here only the operation does, in the next line only
  // the receiver.
  e.Remove(&b, &Listener::OnValue);     // unknown receiver
  e.Remove(&a, &Listener::RemoveSelf);  // unknown operation
  e.Remove(&a, &Listener::OnValue);
  e.Raise(2);
  EXPECT_EQ(log, (std::vector<std::string>{"a-other:2", "free:2"}));
  e.Remove(&FreeListener);
  // Finds nothing left to remove, so the count stays at 1, for OnOther.
  e.Remove(&FreeListener);
  EXPECT_EQ(e.Count(), 1u);
}

TEST(Event, RaiseCallsEveryoneRegisteredAtItsStartEvenIfRemovedMeanwhile) {
  std::vector<std::string> log;
  Event<int> e;
  Listener remover{&log, "r", &e}, later{&log, "later"}, victim{&log, "victim"};
  e.Add(&remover, &Listener::RemoveSelf);
  e.Add(&victim, &Listener::OnValue);
  // The first listener removes itself and the victim and adds a newcomer during the raise.
  e.Add(&remover, 0, [&](int) {
    e.Remove(&victim, &Listener::OnValue);
    e.Add(&later, &Listener::OnValue);
  });
  // The remover leaves the list while it is being called, yet the victim behind it is not skipped.
  // The newcomer is not called until the next raise.
  e.Raise(3);
  EXPECT_EQ(log, (std::vector<std::string>{"r removes:3", "victim:3"}));
  log.clear();
  e.Raise(4);
  // The lambda is still registered and adds the newcomer a second time, but that entry too has to
  // wait, so there is one line and not two.
  EXPECT_EQ(log, (std::vector<std::string>{"later:4"}));
}

TEST(Event, NestedRaisesFollowTheSameRules) {
  std::vector<std::string> log;
  Event<int> e;
  Listener a{&log, "a"};
  int depth = 0;
  e.Add(&a, 0, [&](int v) {
    log.push_back("outer:" + std::to_string(v));
    // Only the first call raises again, or this would never end. The inner raise of 11 runs
    // through both listeners before the outer one goes on to its second, so a:11 comes before a:1.
    if (depth++ == 0) e.Raise(v + 10);
  });
  e.Add(&a, &Listener::OnValue);
  e.Raise(1);
  EXPECT_EQ(log, (std::vector<std::string>{"outer:1", "outer:11", "a:11", "a:1"}));
}

}  // namespace
