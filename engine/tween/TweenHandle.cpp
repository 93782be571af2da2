/*
 * Looks the tween up afresh on each call and reads or writes its pooled record directly. Once the
 * generation no longer matches, or on a default handle, Get() gives null: questions then get a
 * neutral answer and setup calls change nothing. Setup calls just store fields, which the manager
 * reads when it next steps the tween.
 */
#include "engine/tween/TweenHandle.h"

#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"

namespace engine {

Tween* TweenHandle::Get() const {
  return manager_ ? manager_->Find(index_, generation_) : nullptr;
}

bool TweenHandle::IsActive() const {
  return Get() != nullptr;
}

bool TweenHandle::IsPlaying() const {
  const Tween* t = Get();
  return t && !t->paused;
}

int TweenHandle::completedLoops() const {
  const Tween* t = Get();
  return t ? static_cast<int>(t->completedLoops) : 0;
}

float TweenHandle::timeScale() const {
  const Tween* t = Get();
  return t ? t->timeScale : 1.f;
}

void TweenHandle::Kill(bool complete) const {
  if (!Get()) return;
  if (complete) {
    manager_->Complete(index_);
  } else {
    // The busy count makes Release set the slot aside with its callbacks intact. EndBusy recycles
    // it at once, unless the kill comes from inside a callback, when the outermost EndBusy does.
    manager_->BeginBusy();
    manager_->Release(*Get(), index_);
    manager_->EndBusy();
  }
}

void TweenHandle::Pause() const {
  if (Tween* t = Get()) t->paused = true;
}

void TweenHandle::Play() const {
  if (Tween* t = Get()) t->paused = false;
}

TweenHandle TweenHandle::SetTimeScale(float scale) const {
  // At scale 0 the tween gets no time and Update skips it, so NaN, infinite and negative input
  // freeze it.
  if (Tween* t = Get()) t->timeScale = std::isfinite(scale) && scale > 0.f ? scale : 0.f;
  return *this;
}

TweenHandle TweenHandle::SetEase(Ease ease) const {
  if (Tween* t = Get()) t->ease = ease;
  return *this;
}

TweenHandle TweenHandle::SetLoops(int count, LoopType type) const {
  if (Tween* t = Get()) {
    t->loops = count < 0 ? -1 : (count == 0 ? 1 : count);
    t->loopType = type;
  }
  return *this;
}

TweenHandle TweenHandle::SetDelay(float seconds) const {
  // A NaN delay would spread into the tween's position and an infinite one would never end; both
  // become no delay.
  if (Tween* t = Get()) t->delay = std::isfinite(seconds) ? seconds : 0.f;
  return *this;
}

TweenHandle TweenHandle::SetUpdate(bool unscaledTime) const {
  if (Tween* t = Get()) t->unscaled = unscaledTime;
  return *this;
}

TweenHandle TweenHandle::SetRelative(bool relative) const {
  if (Tween* t = Get()) t->relative = relative;
  return *this;
}

TweenHandle TweenHandle::SetTarget(const void* target) const {
  if (Tween* t = Get()) t->target = target;
  return *this;
}

TweenHandle TweenHandle::SetLink(const GameObject& object) const {
  if (Tween* t = Get()) t->linkId = object.id();
  // Stores the id, not the address, because KillLinked matches by number.
  return *this;
}

TweenHandle TweenHandle::BindTo(const GameObject& object) const {
  if (Tween* t = Get()) t->boundId = object.id();
  return *this;
}

TweenHandle TweenHandle::OnUpdate(TweenCallback<void()> callback) const {
  if (Tween* t = Get()) t->onUpdate = std::move(callback);
  return *this;
}

TweenHandle TweenHandle::OnStepComplete(TweenCallback<void()> callback) const {
  if (Tween* t = Get()) t->onStepComplete = std::move(callback);
  return *this;
}

TweenHandle TweenHandle::OnComplete(TweenCallback<void()> callback) const {
  if (Tween* t = Get()) t->onComplete = std::move(callback);
  return *this;
}

}  // namespace engine
