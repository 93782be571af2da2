/*
 * Decides whether a touch or key belongs to the button and whether a lift counts as a click. Takes
 * gates each of these, and the box is computed afresh on every query, so a button that moves,
 * fades or is disabled between press and lift is judged as it is at the lift.
 */
#include "engine/input/Button.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/input/GestureSource.h"
#include "engine/render/CanvasGroup.h"
#include "engine/render/RectTransform.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {

// The box grown about its centre to at least side pixels each way.
Rect AtLeast(const Rect& r, float side) {
  const Vec2 size = glm::max(r.size(), Vec2(side));
  const Vec2 corner = r.center() - 0.5f * size;
  return {corner.x, corner.y, size.x, size.y};
}

}  // namespace

void Button::OnEnable() {
  world().gestures().AddTarget(*this);
}

void Button::OnDisable() {
  world().gestures().RemoveTarget(*this);
}

bool Button::Takes() const {
  return interactable_ && isActiveAndEnabled() && CanvasGroup::EffectiveAlpha(gameObject()) > 0.f;
}

bool Button::TouchRect(Rect& out) const {
  const RectTransform* rect = gameObject().GetComponent<RectTransform>();
  if (!rect || !Takes()) return false;
  const Screen& screen = world().screen();
  const Rect drawn = ElementScreenRect(*rect, ScreenMetrics::FromScreen(screen, uiReference_));
  if (!(drawn.width > 0.f && drawn.height > 0.f)) return false;  // shrunk to nothing: not there
  const float dpi = screen.dpi() > 0.f ? screen.dpi() : kFallbackDpi;
  // At 160 dpi the minimum is 7.5 / 25.4 * 160, about 47 pixels: a 20 x 60 box becomes about 47 x
  // 60.
  out = AtLeast(drawn, kMinTouchMillimetres / 25.4f * dpi);
  return true;
}

void Button::Click() {
  if (Takes()) onClick.Raise();
}

bool Button::ClaimsTouch(Vec2 screenPosition) const {
  Rect box;
  return TouchRect(box) && box.Contains(screenPosition);
}

void Button::ReleaseTouch(Vec2 screenPosition, bool cancelled) {
  if (!cancelled && ClaimsTouch(screenPosition)) Click();
}

bool Button::ClaimsKey(char key) const {
  // 0 means no shortcut, so a key of 0 must not match it.
  return key != 0 && key == shortcutKey_ && Takes();
}

void Button::PressKey(char /*key*/) {
  Click();
}

}  // namespace engine
