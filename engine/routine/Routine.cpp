/*
 * Connects co_await to the current scheduler: each wait function builds a Wait, which its awaiter
 * passes to SetWaitOfCurrent on suspension, while awaiting a routine hands the child to
 * StartChildOfCurrent.
 */
#include "engine/routine/Routine.h"

#include "engine/routine/RoutineScheduler.h"

namespace engine {

bool Routine::Awaiter::await_suspend(coro::coroutine_handle<>) noexcept {
  RoutineScheduler* s = RoutineScheduler::current();
  if (!s) {
    child.destroy();  // awaited outside any scheduler: nothing can drive the child
    // False resumes the awaiting coroutine immediately instead of leaving it suspended.
    return false;
  }
  return s->StartChildOfCurrent(child);
}

bool WaitAwaiter::await_ready() const {
  // Only Until can skip suspension; an empty predicate is tested first, because calling it would
  // throw.
  return wait.kind == WaitKind::Until && wait.predicate && wait.predicate();
}

void WaitAwaiter::await_suspend(coro::coroutine_handle<>) {
  if (RoutineScheduler* s = RoutineScheduler::current()) s->SetWaitOfCurrent(wait);
}

WaitAwaiter NextFrame() {
  return {Wait{WaitKind::NextFrame, 0.0, {}}};
}
WaitAwaiter EndOfFrame() {
  return {Wait{WaitKind::EndOfFrame, 0.0, {}}};
}
WaitAwaiter Seconds(double seconds) {
  return {Wait{WaitKind::Seconds, seconds, {}}};
}
WaitAwaiter RealSeconds(double seconds) {
  return {Wait{WaitKind::RealSeconds, seconds, {}}};
}
WaitAwaiter Until(std::function<bool()> predicate) {
  return {Wait{WaitKind::Until, 0.0, std::move(predicate)}};
}

}  // namespace engine
