#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>

#include "engine/tween/Tween.h"

namespace engine {

namespace {
// A runaway guard: a tween of a microsecond looping endlessly through a 30-second frame would
// otherwise fire millions of loop ends in one frame. Past this many the rest of the frame's time
// is dropped for that tween.
constexpr int kMaxLoopEndsPerFrame = 1 << 16;

float Sane(float v) {
  return std::isfinite(v) ? v : 0.f;
}
}  // namespace

TweenManager::TweenManager(const Time& time) : time_(time) {}

TweenManager::~TweenManager() = default;

Tween* TweenManager::Find(std::uint32_t index, std::uint32_t generation) const {
  if (index >= slots_.size()) return nullptr;
  Tween* t = slots_[index].get();
  return t->alive && t->generation == generation ? t : nullptr;
}

void TweenManager::Reserve(std::size_t tweens) {
  // Dead entries stay in the creation order until half of it is dead.
  order_.reserve(2 * tweens);
  free_.reserve(tweens);
  freedWhileBusy_.reserve(tweens);
  slots_.reserve(tweens);
  // The new slots are handed out lowest index first, as growing would have.
  const std::size_t first = slots_.size();
  while (slots_.size() < tweens) slots_.push_back(std::make_unique<Tween>());
  for (std::size_t i = slots_.size(); i > first; --i)
    free_.push_back(static_cast<std::uint32_t>(i - 1));
}

TweenHandle TweenManager::Create(Tween*& out) {
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.push_back(std::make_unique<Tween>());
  }
  Tween& t = *slots_[index];
  t.Reset();
  // Generations come from one counter for the whole pool, so no (index, generation) pair is ever
  // handed out twice, even after Clear gave the slots away.
  t.generation = nextGeneration_++;
  if (nextGeneration_ == 0) nextGeneration_ = 1;
  t.alive = true;
  order_.push_back({index, t.generation});
  ++activeCount_;
  out = &t;
  return TweenHandle(this, index, t.generation);
}

TweenHandle TweenManager::To(TweenCallback<float()> getter, TweenCallback<void(float)> setter,
                             float endValue, float duration) {
  Tween* t;
  TweenHandle h = Create(t);
  t->kind = Tween::Kind::Float;
  t->getFloat = std::move(getter);
  t->setFloat = std::move(setter);
  t->endValue = Vec4(endValue, 0.f, 0.f, 0.f);
  t->duration = Sane(duration);
  return h;
}

TweenHandle TweenManager::To(TweenCallback<Vec3()> getter, TweenCallback<void(const Vec3&)> setter,
                             const Vec3& endValue, float duration) {
  Tween* t;
  TweenHandle h = Create(t);
  t->kind = Tween::Kind::Vector;
  t->getVec3 = std::move(getter);
  t->setVec3 = std::move(setter);
  t->endValue = Vec4(endValue, 0.f);
  t->duration = Sane(duration);
  return h;
}

TweenHandle TweenManager::To(TweenCallback<Color()> getter,
                             TweenCallback<void(const Color&)> setter, const Color& endValue,
                             float duration) {
  Tween* t;
  TweenHandle h = Create(t);
  t->kind = Tween::Kind::Colour;
  t->getColor = std::move(getter);
  t->setColor = std::move(setter);
  t->endValue = Vec4(endValue.r, endValue.g, endValue.b, endValue.a);
  t->duration = Sane(duration);
  return h;
}

TweenHandle TweenManager::ToAlpha(TweenCallback<Color()> getter,
                                  TweenCallback<void(const Color&)> setter, float endAlpha,
                                  float duration) {
  Tween* t;
  TweenHandle h = Create(t);
  t->kind = Tween::Kind::Alpha;
  t->getColor = std::move(getter);
  t->setColor = std::move(setter);
  t->endValue = Vec4(endAlpha, 0.f, 0.f, 0.f);
  t->duration = Sane(duration);
  return h;
}

TweenHandle TweenManager::ToEuler(TweenCallback<Vec3()> getter,
                                  TweenCallback<void(const Vec3&)> setter, const Vec3& endEuler,
                                  float duration, RotateMode mode) {
  Tween* t;
  TweenHandle h = Create(t);
  t->kind = Tween::Kind::Euler;
  t->getVec3 = std::move(getter);
  t->setVec3 = std::move(setter);
  t->endValue = Vec4(endEuler, 0.f);
  t->rotateMode = mode;
  t->duration = Sane(duration);
  return h;
}

TweenHandle TweenManager::Shake(TweenCallback<Vec3()> getter,
                                TweenCallback<void(const Vec3&)> setter, float duration,
                                const Vec3& strength, int vibrato, float randomness, bool fadeOut) {
  Tween* t;
  TweenHandle h = Create(t);
  t->kind = Tween::Kind::Shake;
  t->getVec3 = std::move(getter);
  t->setVec3 = std::move(setter);
  t->duration = Sane(duration);
  t->ease = Ease::Linear;
  // One leg per swing; at least out and back.
  const float legs = std::max(0.f, static_cast<float>(vibrato) * t->duration);
  const int segments = legs > 1e6f ? 1000000 : std::max(2, static_cast<int>(legs));
  // Each shake draws its own seed, so two shakes started together do not move in step.
  seedState_ = seedState_ * 1664525u + 1013904223u;
  t->shake.Setup(strength, segments, Sane(randomness), fadeOut, seedState_);
  return h;
}

TweenHandle TweenManager::VirtualFloat(float from, float to, float duration,
                                       TweenCallback<void(float)> onValue) {
  return To([from] { return from; }, std::move(onValue), to, duration);
}

TweenHandle TweenManager::DelayedCall(float delay, TweenCallback<void()> callback,
                                      bool unscaledTime) {
  Tween* t;
  TweenHandle h = Create(t);
  t->kind = Tween::Kind::Call;
  t->duration = Sane(delay);
  t->unscaled = unscaledTime;
  t->onComplete = std::move(callback);
  return h;
}

bool TweenManager::Fire(const Tween& t, std::uint32_t generation,
                        const TweenCallback<void()>& callback) {
  if (callback) callback();
  return t.alive && t.generation == generation;
}

void TweenManager::Release(Tween& t, std::uint32_t index) {
  if (!t.alive) return;
  t.alive = false;
  --activeCount_;
  ++deadEntries_;
  if (busy_ > 0) {
    // A callback of this very tween may be running: its functions stay intact, and the slot is
    // not reused, until the manager is idle again.
    freedWhileBusy_.push_back(index);
  } else {
    t.Reset();
    free_.push_back(index);
  }
}

void TweenManager::EndBusy() {
  if (--busy_ > 0) return;
  for (std::uint32_t index : freedWhileBusy_) {
    slots_[index]->Reset();
    free_.push_back(index);
  }
  freedWhileBusy_.clear();
  // Dead entries cost a failed look-up a frame; sweep once they are half the list.
  if (deadEntries_ > 0 && deadEntries_ * 2 >= order_.size()) Compact();
}

void TweenManager::Compact() {
  std::erase_if(order_, [this](const Entry& e) { return !Find(e.index, e.generation); });
  deadEntries_ = 0;
}

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
  BeginBusy();
  // Tweens created by callbacks land behind n and wait for the next frame.
  const std::size_t n = order_.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Entry e = order_[i];
    Tween* t = Find(e.index, e.generation);
    if (!t || t->paused) continue;
    const float dt = (t->unscaled ? unscaledDeltaTime : deltaTime) * t->timeScale;
    if (!(dt > 0.f)) continue;  // no time, no change: frozen tweens fire nothing
    Advance(e, dt);
  }
  EndBusy();
}

void TweenManager::Advance(Entry e, float dt) {
  Tween& t = *slots_[e.index];
  if (!t.started) {
    const float waited = t.delayElapsed + dt;
    if (waited < t.delay) {
      t.delayElapsed = waited;
      return;
    }
    // What the delay did not use goes into the tween.
    dt = waited - t.delay;
    t.delayElapsed = t.delay;
    t.started = true;
    t.Begin();
  }
  float remaining = dt;
  for (int loopEnds = 0; loopEnds < kMaxLoopEndsPerFrame; ++loopEnds) {
    const float duration = t.duration > 0.f ? t.duration : 0.f;
    const float need = duration - t.position;
    if (remaining < need) {
      t.position += remaining;
      t.WriteAt(t.completedLoops, t.position);
      Fire(t, e.generation, t.onUpdate);
      return;
    }
    // This loop ends inside the frame: write its exact end, then hand the rest on.
    remaining -= std::max(0.f, need);
    t.position = duration;
    t.WriteAt(t.completedLoops, duration);
    if (!Fire(t, e.generation, t.onUpdate)) return;
    ++t.completedLoops;
    if (!Fire(t, e.generation, t.onStepComplete)) return;
    const bool endless = t.loops < 0 && duration > 0.f;
    if (!endless && t.completedLoops >= std::max(1, t.loops)) {
      Release(t, e.index);
      if (t.onComplete) t.onComplete();
      return;
    }
    t.position = 0.f;
    // Exactly at a loop end: the next loop begins with the next frame.
    if (duration > 0.f && remaining <= 0.f) return;
  }
}

void TweenManager::Complete(std::uint32_t index) {
  Tween& t = *slots_[index];
  BeginBusy();
  // Ended before its last callbacks run, so a callback that kills (or completes) it again finds
  // it gone instead of completing it a second time.
  Release(t, index);
  if (!t.started) {
    t.started = true;
    t.delayElapsed = t.delay;
    t.Begin();
  }
  const bool endless = t.loops < 0 && t.duration > 0.f;
  const std::int64_t lastLoop = endless ? t.completedLoops : std::max<std::int64_t>(1, t.loops) - 1;
  const float duration = t.duration > 0.f ? t.duration : 0.f;
  t.position = duration;
  t.completedLoops = lastLoop + 1;
  t.WriteAt(lastLoop, duration);
  if (t.onUpdate) t.onUpdate();
  if (t.onComplete) t.onComplete();
  EndBusy();
}

template <typename Pred>
int TweenManager::KillWhere(Pred pred, bool complete) {
  int killed = 0;
  BeginBusy();
  // Tweens created by the completion callbacks are past n and stay alive.
  const std::size_t n = order_.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Entry e = order_[i];
    Tween* t = Find(e.index, e.generation);
    if (!t || !pred(*t)) continue;
    ++killed;
    if (complete) {
      Complete(e.index);
    } else {
      Release(*t, e.index);
    }
  }
  EndBusy();
  return killed;
}

int TweenManager::Kill(const void* target, bool complete) {
  if (!target) return 0;
  return KillWhere([target](const Tween& t) { return t.target == target; }, complete);
}

int TweenManager::KillAll(bool complete) {
  return KillWhere([](const Tween&) { return true; }, complete);
}

void TweenManager::KillLinked(std::uint64_t objectId) {
  if (objectId == 0 || activeCount_ == 0) return;
  KillWhere([objectId](const Tween& t) { return t.linkId == objectId || t.boundId == objectId; },
            false);
}

bool TweenManager::IsTweening(const void* target) const {
  if (!target) return false;
  for (const Entry& e : order_) {
    const Tween* t = Find(e.index, e.generation);
    if (t && t->target == target) return true;
  }
  return false;
}

void TweenManager::Clear() {
  KillAll(false);
  if (busy_ > 0) return;
  std::vector<Entry>().swap(order_);
  std::vector<std::uint32_t>().swap(free_);
  std::vector<std::uint32_t>().swap(freedWhileBusy_);
  std::vector<std::unique_ptr<Tween>>().swap(slots_);
  deadEntries_ = 0;
}

}  // namespace engine
