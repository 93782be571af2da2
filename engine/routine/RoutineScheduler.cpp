/*
 * Runs coroutine-based routines: each lives in a heap record in entries_, in start order, and goes
 * from Start through repeated Resume calls to Kill, after which Compact moves its record to
 * spare_. While a step runs, running_ and current_ point at it, and the awaitables use them to
 * store the next wait, which StepTimed and StepEndOfFrame test through IsReady. Steps can start
 * and stop routines, so depth_ holds back compaction until the outermost call ends.
 */
#include "engine/routine/RoutineScheduler.h"

#include <algorithm>
#include <limits>

#include "engine/time/Time.h"

namespace engine {

namespace {
// Slack in seconds for deadline tests, so that rounding in summed frame times does not push a wait
// into the next frame.
constexpr double kEpsilon = 1e-7;
}

RoutineScheduler::~RoutineScheduler() {
  StopEverything();
}

RoutineHandle RoutineScheduler::Start(Routine routine, Component* owner) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  std::unique_ptr<Entry> entry;
  if (spare_.empty()) {
    entry = std::make_unique<Entry>();
  } else {
    // A reused record is reset in full, or the done flag and old deadlines of its last routine
    // would carry over.
    entry = std::move(spare_.back());
    spare_.pop_back();
    *entry = Entry{};
  }
  entry->id = nextId_++;
  entry->handle = h;
  entry->owner = owner;
  Entry& e = *entry;
  entries_.push_back(std::move(entry));
  const RoutineHandle handle{e.id};
  ++depth_;
  // The first step may start more routines and make entries_ reallocate; e stays valid because the
  // records are held by pointer and depth_ keeps Compact from recycling them.
  Resume(e);
  --depth_;
  Compact();
  return handle;
}

void RoutineScheduler::Reserve(std::size_t routines) {
  entries_.reserve(routines);
  spare_.reserve(routines);
  while (entries_.size() + spare_.size() < routines) spare_.push_back(std::make_unique<Entry>());
}

// Ids are never given out twice, so a handle to a finished routine finds nothing even when its
// record has been reused.
RoutineScheduler::Entry* RoutineScheduler::Find(std::uint64_t id) const {
  for (const auto& e : entries_)
    if (e->id == id && !e->done) return e.get();
  return nullptr;
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  const Entry* e = Find(handle.id);
  return e && !e->stopRequested;
}

std::size_t RoutineScheduler::runningCount() const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(),
                    [](const auto& e) { return !e->done && !e->stopRequested; }));
}

// A coroutine must not be destroyed while it executes, so one with a step on the stack is only
// marked and Resume finishes the job. Otherwise done is set before destroy, because destructors of
// the routine's locals run there and may try to stop it again.
void RoutineScheduler::Kill(Entry& e) {
  if (e.done) return;
  if (e.onStack > 0) {
    e.stopRequested = true;  // destroyed once its current step has suspended
    return;
  }
  e.done = true;
  if (e.handle) e.handle.destroy();
  e.handle = {};
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  if (Entry* e = Find(handle.id)) Kill(*e);
  Compact();
}

void RoutineScheduler::StopAll(const Component* owner) {
  for (auto& e : entries_)
    if (!e->done && e->owner == owner) Kill(*e);
  Compact();
}

void RoutineScheduler::StopEverything() {
  for (auto& e : entries_) Kill(*e);
  Compact();
}

// Example of chaining: a wait of 0.1 s is due at 0.1, but the frame arrives at 0.25. A second wait
// of 0.1 s then gets the deadline 0.2 rather than 0.35, and StepTimed resumes it within the same
// frame. A wait of zero seconds is never chained, so it always gives up the rest of the frame.
void RoutineScheduler::SetWaitOfCurrent(Wait wait) {
  Entry* e = running_;
  if (!e) return;
  e->waitFrame = time_.frameCount();
  e->waitBeganAtEnd = inEndPhase_;
  e->chained = false;
  if (wait.kind == WaitKind::Seconds || wait.kind == WaitKind::RealSeconds) {
    const bool scaled = wait.kind == WaitKind::Seconds;
    const double now = scaled ? time_.time() : time_.realtimeSinceStartup();
    const double last = scaled ? e->lastScaledDeadline : e->lastRealDeadline;
    // A wait that follows a wait ended this very frame counts from that end, so the time left
    // over in a long frame is handed on instead of lost.
    const bool chain = e->lastDeadlineFrame == time_.frameCount() && last >= 0.0;
    const double start = chain ? last : now;
    e->deadline = start + wait.seconds;
    e->chained = chain && wait.seconds > 0.0;
  }
  e->wait = std::move(wait);
}

// With no routine running nobody would own the child, so it is destroyed here.
bool RoutineScheduler::StartChildOfCurrent(Routine::Handle child) {
  Entry* parent = running_;
  if (!parent) {
    child.destroy();
    return false;
  }
  Routine childRoutine(child);
  const RoutineHandle h = Start(std::move(childRoutine), parent->owner);
  if (parent->stopRequested) return true;  // the parent is torn down once it has suspended
  // Such a child looked for a waiting parent before awaitedChild was set, so suspending now would
  // leave the parent asleep for good.
  if (!Find(h.id)) return false;           // the child finished in its first step
  parent->wait = Wait{WaitKind::Routine, 0.0, {}};
  parent->awaitedChild = h.id;
  return true;
}

bool RoutineScheduler::IsReady(const Entry& e, bool endPhase) const {
  if (e.done || e.stopRequested || !e.handle) return false;
  const std::int64_t frame = time_.frameCount();
  switch (e.wait.kind) {
    case WaitKind::None:
      return false;
    case WaitKind::NextFrame:
      return !endPhase && frame > e.waitFrame;
    case WaitKind::EndOfFrame:
      // A wait begun earlier in frame 10 ends at the end of frame 10; one begun in that end phase
      // ends in frame 11.
      return endPhase && (frame > e.waitFrame || !e.waitBeganAtEnd);
    case WaitKind::Seconds:
    case WaitKind::RealSeconds: {
      if (endPhase) return false;
      if (!e.chained && frame <= e.waitFrame) return false;
      const double now =
          e.wait.kind == WaitKind::Seconds ? time_.time() : time_.realtimeSinceStartup();
      if (e.wait.seconds <= 0.0) return frame > e.waitFrame;
      return now + kEpsilon >= e.deadline;
    }
    case WaitKind::Until:
      return !endPhase && frame > e.waitFrame && e.wait.predicate && e.wait.predicate();
    // Not polled: Resume wakes the parent directly when the child finishes.
    case WaitKind::Routine:
      return false;
  }
  return false;
}

// With now = 1.0, dt = 0.1 and a deadline of 0.95, the result is (0.95 - 0.9) / 0.1 = 0.5. Waits
// without a duration give -1, which sorts them ahead of those falling due within the frame.
double RoutineScheduler::DueFraction(const Entry& e) const {
  const bool scaled = e.wait.kind == WaitKind::Seconds;
  if ((!scaled && e.wait.kind != WaitKind::RealSeconds) || e.wait.seconds <= 0.0) return -1.0;
  const double now = scaled ? time_.time() : time_.realtimeSinceStartup();
  const double dt = scaled ? time_.deltaTime() : time_.unscaledDeltaTime();
  if (dt <= 0.0) return 0.0;
  return (e.deadline - (now - dt)) / dt;
}

// Steps nest when one routine starts or wakes another, so the previous running_ and current_ are
// saved and put back.
void RoutineScheduler::Resume(Entry& e) {
  Entry* previousRunning = running_;
  RoutineScheduler* previousCurrent = current_;
  const WaitKind resumedBy = e.wait.kind;
  if (resumedBy == WaitKind::Seconds || resumedBy == WaitKind::RealSeconds) {
    double& last = resumedBy == WaitKind::Seconds ? e.lastScaledDeadline : e.lastRealDeadline;
    last = e.deadline;
    e.lastDeadlineFrame = time_.frameCount();
  }
  // Cleared before resuming, since the step itself stores the next wait.
  e.wait = Wait{};
  e.awaitedChild = 0;
  running_ = &e;
  current_ = this;
  ++e.onStack;
  e.handle.resume();
  --e.onStack;
  running_ = previousRunning;
  current_ = previousCurrent;

  // Read before Kill, which destroys the coroutine frame and empties the handle.
  const bool finished = e.handle.done();
  if (finished || e.stopRequested) {
    e.stopRequested = false;
    Kill(e);
  }
  if (!finished) return;
  // Wake the routine that awaited this one; it continues in the same frame.
  for (auto& other : entries_) {
    if (!other->done && !other->stopRequested && other->wait.kind == WaitKind::Routine &&
        other->awaitedChild == e.id) {
      // The step may grow entries_ and invalidate the loop's iterator, so the loop must end here.
      Resume(*other);
      break;
    }
  }
}

void RoutineScheduler::StepTimed() {
  ++depth_;
  // Pick, one at a time, the ready routine whose wait fell due earliest in this frame; frame and
  // condition waits count as due at the frame's start and keep their start order.
  for (;;) {
    Entry* best = nullptr;
    double bestDue = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      Entry& e = *entries_[i];
      if (!IsReady(e, false)) continue;
      const double due = DueFraction(e);
      // Strictly less, so that equal due times keep start order.
      if (due < bestDue) {
        bestDue = due;
        best = &e;
      }
    }
    if (!best) break;
    // The scan starts afresh after each step, which may have stopped, started or chained routines.
    // It ends because a new wait is not ready in its own frame unless chained, and each chained
    // deadline lies further ahead.
    Resume(*best);
  }
  --depth_;
  Compact();
}

void RoutineScheduler::StepEndOfFrame() {
  ++depth_;
  inEndPhase_ = true;
  // Walked by index because steps may append entries; the size is read again each round.
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = *entries_[i];
    if (IsReady(e, true)) Resume(e);
  }
  inEndPhase_ = false;
  --depth_;
  Compact();
}

// For live, done, live, the third record moves to index 1 and the resize drops the emptied tail.
void RoutineScheduler::Compact() {
  if (depth_ > 0) return;
  // The live ones keep their order; the finished ones' records go back to the spares.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i]->done) {
      spare_.push_back(std::move(entries_[i]));
    } else if (kept++ != i) {
      entries_[kept - 1] = std::move(entries_[i]);
    }
  }
  entries_.resize(kept);
}

}  // namespace engine
