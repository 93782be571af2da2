// TransformTweens: tweens of a Transform's position, rotation and scale, and position shakes.
//
// Each helper tweens through World::Current().tweens(), targets the Transform (so
// tweens().Kill(&transform) stops it) and binds to the transform's object (so the tween dies
// silently when the object is destroyed and never touches it afterwards). Single-axis helpers
// write only their axis and read the others afresh each time, so a forward tween on z and code
// steering x do not fight.
#pragma once

#include "engine/math/Math.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/TweenManager.h"

namespace engine {

class Transform;

// World position.
TweenHandle DOMove(Transform& transform, const Vec3& end, float duration);
TweenHandle DOMoveX(Transform& transform, float end, float duration);
TweenHandle DOMoveY(Transform& transform, float end, float duration);
TweenHandle DOMoveZ(Transform& transform, float end, float duration);
// Local position.
TweenHandle DOLocalMove(Transform& transform, const Vec3& end, float duration);
TweenHandle DOLocalMoveX(Transform& transform, float end, float duration);
TweenHandle DOLocalMoveY(Transform& transform, float end, float duration);
TweenHandle DOLocalMoveZ(Transform& transform, float end, float duration);
// Local scale.
TweenHandle DOScale(Transform& transform, const Vec3& end, float duration);
TweenHandle DOScale(Transform& transform, float end, float duration);
TweenHandle DOScaleX(Transform& transform, float end, float duration);
TweenHandle DOScaleY(Transform& transform, float end, float duration);
TweenHandle DOScaleZ(Transform& transform, float end, float duration);
// Rotation as euler angles in degrees (world, or local to the parent).
TweenHandle DORotate(Transform& transform, const Vec3& endEuler, float duration,
                     RotateMode mode = RotateMode::Fast);
TweenHandle DOLocalRotate(Transform& transform, const Vec3& endEuler, float duration,
                          RotateMode mode = RotateMode::Fast);
// Shakes the local position around where it is when the shake starts, and puts it back there at
// the end. See TweenManager::Shake for the parameters.
TweenHandle DOShakePosition(Transform& transform, float duration, float strength = 1.f,
                            int vibrato = 10, float randomness = 90.f, bool fadeOut = true);
TweenHandle DOShakePosition(Transform& transform, float duration, const Vec3& strength,
                            int vibrato = 10, float randomness = 90.f, bool fadeOut = true);

// Kills the tweens that target this transform; returns how many.
int DOKill(Transform& transform, bool complete = false);

}  // namespace engine
