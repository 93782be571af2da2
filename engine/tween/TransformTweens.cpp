/*
 * Builds tweens that read and write a Transform through getter and setter callbacks. The position
 * and scale helpers choose a getter and setter pair and pass it to Whole or Axis, while rotations
 * and shakes build their callbacks directly. The new handles go through Bound, which attaches the
 * target and the owning object. The manager is looked up from the current World at each call, so a
 * World must be current when a helper is used.
 */
#include "engine/tween/TransformTweens.h"

#include "engine/core/World.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {

TweenManager& Tweens() {
  return World::Current().tweens();
}

// The target is the Transform's address, the same key DOKill searches by, so a helper that skipped
// this step would create tweens DOKill cannot find.
TweenHandle Bound(TweenHandle h, Transform& t) {
  return h.SetTarget(&t).BindTo(t.gameObject());
}

// One axis of a vector property; the other axes are read at every write.
template <Vec3 (Transform::*Get)() const, void (Transform::*Set)(const Vec3&)>
TweenHandle Axis(Transform& t, int axis, float end, float duration) {
  // The callbacks outlive this call, so they capture a pointer by value. The accessors are
  // template arguments and take no room in the capture, which has to fit the fixed storage of
  // TweenCallback.
  Transform* p = &t;
  return Bound(Tweens().To([p, axis] { return (p->*Get)()[axis]; },
                           [p, axis](float v) {
                             // Reading the whole vector at each write keeps changes made to the
                             // other axes meanwhile. If the value is now (3, 1, 5) and a z tween
                             // writes 7, the result is (3, 1, 7).
                             Vec3 value = (p->*Get)();
                             value[axis] = v;
                             (p->*Set)(value);
                           },
                           end, duration),
               t);
}

// Writes all three components each time, so anything else that moves the same property during the
// tween is overwritten; use Axis where another axis must stay free.
template <Vec3 (Transform::*Get)() const, void (Transform::*Set)(const Vec3&)>
TweenHandle Whole(Transform& t, const Vec3& end, float duration) {
  Transform* p = &t;
  return Bound(
      Tweens().To([p] { return (p->*Get)(); }, [p](const Vec3& v) { (p->*Set)(v); }, end, duration),
      t);
}

// auto can only take the address of a member function that has a single overload, so adding an
// overload of one of these accessors to Transform stops this from compiling.
constexpr auto kPos = &Transform::position;
constexpr auto kSetPos = &Transform::SetPosition;
constexpr auto kLocal = &Transform::localPosition;
constexpr auto kSetLocal = &Transform::SetLocalPosition;
constexpr auto kScale = &Transform::localScale;
constexpr auto kSetScale = &Transform::SetLocalScale;

}  // namespace

TweenHandle DOMove(Transform& t, const Vec3& end, float duration) {
  return Whole<kPos, kSetPos>(t, end, duration);
}
TweenHandle DOMoveX(Transform& t, float end, float duration) {
  return Axis<kPos, kSetPos>(t, 0, end, duration);
}
TweenHandle DOMoveY(Transform& t, float end, float duration) {
  return Axis<kPos, kSetPos>(t, 1, end, duration);
}
TweenHandle DOMoveZ(Transform& t, float end, float duration) {
  return Axis<kPos, kSetPos>(t, 2, end, duration);
}

TweenHandle DOLocalMove(Transform& t, const Vec3& end, float duration) {
  return Whole<kLocal, kSetLocal>(t, end, duration);
}
TweenHandle DOLocalMoveX(Transform& t, float end, float duration) {
  return Axis<kLocal, kSetLocal>(t, 0, end, duration);
}
TweenHandle DOLocalMoveY(Transform& t, float end, float duration) {
  return Axis<kLocal, kSetLocal>(t, 1, end, duration);
}
TweenHandle DOLocalMoveZ(Transform& t, float end, float duration) {
  return Axis<kLocal, kSetLocal>(t, 2, end, duration);
}

TweenHandle DOScale(Transform& t, const Vec3& end, float duration) {
  return Whole<kScale, kSetScale>(t, end, duration);
}
TweenHandle DOScale(Transform& t, float end, float duration) {
  // One number scales all axes alike: 2 becomes (2, 2, 2).
  return Whole<kScale, kSetScale>(t, Vec3(end), duration);
}
TweenHandle DOScaleX(Transform& t, float end, float duration) {
  return Axis<kScale, kSetScale>(t, 0, end, duration);
}
TweenHandle DOScaleY(Transform& t, float end, float duration) {
  return Axis<kScale, kSetScale>(t, 1, end, duration);
}
TweenHandle DOScaleZ(Transform& t, float end, float duration) {
  return Axis<kScale, kSetScale>(t, 2, end, duration);
}

// The three angles are interpolated separately, not as one rotation about a single axis. The mode
// decides whether each angle's change is reduced to the short way round.
TweenHandle DORotate(Transform& t, const Vec3& endEuler, float duration, RotateMode mode) {
  Transform* p = &t;
  return Bound(
      Tweens().ToEuler([p] { return p->eulerAngles(); },
                       [p](const Vec3& e) { p->SetEulerAngles(e); }, endEuler, duration, mode),
      t);
}

// Works as DORotate does, but on the angles relative to the parent, so the parent may turn
// meanwhile without disturbing the tween.
TweenHandle DOLocalRotate(Transform& t, const Vec3& endEuler, float duration, RotateMode mode) {
  Transform* p = &t;
  return Bound(
      Tweens().ToEuler([p] { return p->localEulerAngles(); },
                       [p](const Vec3& e) { p->SetLocalEulerAngles(e); }, endEuler, duration, mode),
      t);
}

TweenHandle DOShakePosition(Transform& t, float duration, float strength, int vibrato,
                            float randomness, bool fadeOut) {
  // The explicit Vec3 selects the other overload; passing the plain float would call this function
  // again without end.
  return DOShakePosition(t, duration, Vec3(strength), vibrato, randomness, fadeOut);
}

TweenHandle DOShakePosition(Transform& t, float duration, const Vec3& strength, int vibrato,
                            float randomness, bool fadeOut) {
  Transform* p = &t;
  // The shake runs in local space, so a moving parent still carries the object along. Each write
  // sets the full local position, start plus offset, and so replaces whatever other code wrote
  // there during the shake.
  return Bound(Tweens().Shake([p] { return p->localPosition(); },
                              [p](const Vec3& v) { p->SetLocalPosition(v); }, duration, strength,
                              vibrato, randomness, fadeOut),
               t);
}

// Matches by address, so this reaches every kind of tween made above, whichever property it
// drives.
int DOKill(Transform& t, bool complete) {
  return Tweens().Kill(&t, complete);
}

}  // namespace engine
