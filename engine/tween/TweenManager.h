// TweenManager: owns and steps every tween and delayed call of the World, once per frame.
//
// A tween writes a value through a setter, from the value its getter gives when the tween starts
// to an end value (absolute or relative), over a duration, along an ease, with loops, a delay, its
// own time scale and a choice of clock: game time (frozen while the global time scale is 0) or real
// time. Game code reaches it as World::Current().tweens(); transforms have helpers in
// TransformTweens.h, and render components tween their properties through the generic To()
// calls with their own getter and setter.
//
// Stepping: each frame a tween takes the frame's time on its clock times its own time scale. A
// tween starts (reads its start value, resolves a relative end) at its first update once its
// delay has passed. When the time reaches a loop end, the loop's exact end value is written,
// OnUpdate and OnStepComplete run, and whatever time is left goes on into the next loop, so one
// long frame that passes several loop ends fires each of them in order and ends where many short
// frames would have. A tween with a duration of 0 or less reaches its end at its first update
// (all its loops at once; endless loops count as one). A frame that gives a tween no time (time
// scale 0, the application paused) leaves it alone: no writes and no callbacks.
//
// Callbacks may create and kill tweens, the running one included. Tweens are stepped in creation
// order; one created during Update is first stepped in the next frame, one killed during Update is
// not stepped again. Tween records are pooled: the per-frame path does not allocate.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Math.h"
#include "engine/tween/TweenHandle.h"

namespace engine {

class Time;

// How a rotation tween of euler angles goes from the start angles to the end angles.
enum class RotateMode {
  Fast,           // the short way round on each axis, never more than 180 degrees
  FastBeyond360,  // exactly the difference asked for: 0 -> 720 turns twice
};

class TweenManager {
 public:
  explicit TweenManager(const Time& time);
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  const Time& time() const { return time_; }

  // A tween of any float, vector or colour property through its getter and setter.
  TweenHandle To(TweenCallback<float()> getter, TweenCallback<void(float)> setter, float endValue,
                 float duration);
  TweenHandle To(TweenCallback<Vec3()> getter, TweenCallback<void(const Vec3&)> setter,
                 const Vec3& endValue, float duration);
  TweenHandle To(TweenCallback<Color()> getter, TweenCallback<void(const Color&)> setter,
                 const Color& endValue, float duration);
  // Only the alpha of a colour changes; r, g and b are read afresh at every write, so other code
  // may recolour the property meanwhile.
  TweenHandle ToAlpha(TweenCallback<Color()> getter, TweenCallback<void(const Color&)> setter,
                      float endAlpha, float duration);
  // Euler angles in degrees, interpolated angle by angle as the mode says.
  TweenHandle ToEuler(TweenCallback<Vec3()> getter, TweenCallback<void(const Vec3&)> setter,
                      const Vec3& endEuler, float duration, RotateMode mode = RotateMode::Fast);
  // Shakes a position around the value it has at the start and puts it back there at the end.
  // strength: largest offset on each axis; vibrato: swings per second; randomness: degrees (0 to
  // 180) a swing may turn away from straight back; fadeOut: the swings shrink to nothing. The ease
  // is Linear unless set otherwise.
  TweenHandle Shake(TweenCallback<Vec3()> getter, TweenCallback<void(const Vec3&)> setter,
                    float duration, const Vec3& strength, int vibrato = 10, float randomness = 90.f,
                    bool fadeOut = true);
  // A float that belongs to nobody, from `from` to `to`; onValue receives every value.
  TweenHandle VirtualFloat(float from, float to, float duration,
                           TweenCallback<void(float)> onValue);
  // Calls callback once `delay` seconds have passed on the chosen clock (it is a tween of that
  // duration whose OnComplete is the callback, so it can be killed, paused and sped up).
  TweenHandle DelayedCall(float delay, TweenCallback<void()> callback, bool unscaledTime = false);

  // Kills every tween whose target is target (none for a null target); returns how many.
  int Kill(const void* target, bool complete = false);
  int KillAll(bool complete = false);
  // Kills, without completion, every tween linked or bound to the object with this id.
  void KillLinked(std::uint64_t objectId);
  bool IsTweening(const void* target) const;
  int activeCount() const { return activeCount_; }
  // Makes room for this many tweens at once, so that creating them allocates nothing.
  void Reserve(std::size_t tweens);
  // Kills everything silently and, outside Update, gives the pool's memory back.
  void Clear();

  // Seeds the generator behind shakes, for repeatable runs.
  void SetRandomSeed(std::uint32_t seed) { seedState_ = seed; }

  // Steps every tween: deltaTime is game time (already scaled by the global time scale),
  // unscaledDeltaTime real time.
  void Update(float deltaTime, float unscaledDeltaTime);

 private:
  friend class TweenHandle;
  struct Entry {
    std::uint32_t index;
    std::uint32_t generation;
  };

  Tween* Find(std::uint32_t index, std::uint32_t generation) const;
  TweenHandle Create(Tween*& out);
  void Advance(Entry entry, float dt);
  // Calls one of t's callbacks; false when the tween did not survive it.
  bool Fire(const Tween& t, std::uint32_t generation, const TweenCallback<void()>& callback);
  // Jumps to the final value, fires OnUpdate and OnComplete, and ends the tween.
  void Complete(std::uint32_t index);
  void Release(Tween& t, std::uint32_t index);
  // Kills (or completes) every live tween pred accepts, in creation order; returns how many.
  template <typename Pred>
  int KillWhere(Pred pred, bool complete);
  void BeginBusy() { ++busy_; }
  void EndBusy();
  void Compact();

  const Time& time_;
  std::vector<std::unique_ptr<Tween>> slots_;  // addresses stay put while callbacks run
  std::vector<Entry> order_;                   // live tweens in creation order (plus dead ones)
  std::vector<std::uint32_t> free_;            // slots ready for reuse
  std::vector<std::uint32_t> freedWhileBusy_;  // released during callbacks; reused afterwards
  std::uint32_t nextGeneration_ = 1;
  std::uint32_t seedState_ = 0x2545F491u;
  int activeCount_ = 0;
  std::size_t deadEntries_ = 0;
  int busy_ = 0;
};

}  // namespace engine
