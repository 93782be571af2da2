// RoutineScheduler: keeps every running routine with its owner and its wait, and resumes them in
// the two routine phases of the frame (after Update, and at the end of the frame).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/routine/Routine.h"

namespace engine {

class Time;

class RoutineScheduler {
 public:
  explicit RoutineScheduler(const Time& time) : time_(time) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Starts the routine (its first step runs now). owner may be null for a free routine.
  RoutineHandle Start(Routine routine, Component* owner);
  // Makes room for this many routines running at once, so that starting them allocates nothing
  // (the records of finished routines are kept for reuse in any case).
  void Reserve(std::size_t routines);
  void Stop(RoutineHandle handle);
  void StopAll(const Component* owner);
  void StopEverything();
  bool IsRunning(RoutineHandle handle) const;
  std::size_t runningCount() const;

  // Frame phases. StepTimed resumes routines waiting for the next frame, for time or for a
  // condition; when one long frame passes several wait ends, they run in the order they fell due.
  void StepTimed();
  void StepEndOfFrame();

  // Used by the awaitables: the scheduler resuming a routine right now, if any.
  static RoutineScheduler* current() { return current_; }
  void SetWaitOfCurrent(Wait wait);
  // Starts child as a routine of the current routine's owner; returns true when the current
  // routine must suspend until the child ends (false: the child ended in its first step).
  bool StartChildOfCurrent(Routine::Handle child);

 private:
  struct Entry {
    std::uint64_t id = 0;
    Routine::Handle handle;
    Component* owner = nullptr;
    Wait wait;
    std::int64_t waitFrame = 0;   // frame in which the wait began
    bool waitBeganAtEnd = false;  // the wait began during the end-of-frame phase
    double deadline = 0.0;        // for time waits, on the wait's own clock
    bool chained = false;         // the time wait follows a time wait ended this frame
    // The deadline of the time wait that resumed the routine last, for chaining.
    double lastScaledDeadline = -1.0, lastRealDeadline = -1.0;
    std::int64_t lastDeadlineFrame = -1;
    std::uint64_t awaitedChild = 0;
    int onStack = 0;
    bool stopRequested = false;
    bool done = false;
  };

  Entry* Find(std::uint64_t id) const;
  bool IsReady(const Entry& e, bool endPhase) const;
  // Where in the current frame the wait fell due: 0 = the frame's start, 1 = its end.
  double DueFraction(const Entry& e) const;
  void Resume(Entry& e);
  void Kill(Entry& e);
  void Compact();

  const Time& time_;
  std::vector<std::unique_ptr<Entry>> entries_;
  std::vector<std::unique_ptr<Entry>> spare_;  // records of finished routines, ready for reuse
  std::uint64_t nextId_ = 1;
  Entry* running_ = nullptr;
  bool inEndPhase_ = false;
  int depth_ = 0;
  static inline RoutineScheduler* current_ = nullptr;
};

}  // namespace engine
