// Button: a screen element that takes taps. A finger that goes down inside it is the button's for
// its whole contact (the gesture source never turns it into a touch start or a swipe), and a lift
// inside it clicks; a finger dragged off before it lifts clicks nothing. A key can click it too
// (a desktop shortcut), through GestureSource::FeedKey.
//
// Its box is its object's RectTransform as the renderer lays it out (HudLayout), grown about its
// centre to at least kMinTouchMillimetres on each side: a small icon still takes a fingertip.
// It takes nothing while it is not live, not interactable, faded out to nothing by its canvas
// groups, scaled down to nothing, or without a RectTransform.
#pragma once

#include "engine/event/Event.h"
#include "engine/input/TouchTarget.h"
#include "engine/math/Math.h"
#include "engine/render/HudLayout.h"
#include "engine/render/Rect.h"
#include "engine/scene/Component.h"

namespace engine {

class Button : public Component, public TouchTarget {
  PRISMHOP_COMPONENT(Button, Component);

 public:
  // About 44 CSS pixels on a phone, the size a fingertip hits reliably.
  static constexpr float kMinTouchMillimetres = 7.5f;
  // The density assumed where the platform cannot tell one (a phone's CSS pixel).
  static constexpr float kFallbackDpi = 160.f;

  Event<> onClick;

  bool interactable() const { return interactable_; }
  void SetInteractable(bool on) { interactable_ = on; }
  // The key (a lower-case letter or digit) that clicks it as well; 0 for none.
  char shortcutKey() const { return shortcutKey_; }
  void SetShortcutKey(char key) { shortcutKey_ = key; }
  // The UI units the HUD is authored in: the renderer's, unless the game draws with others.
  Vec2 uiReference() const { return uiReference_; }
  void SetUiReference(Vec2 reference) { uiReference_ = reference; }

  // Whether it takes touches now, and the box it takes them in (screen pixels, bottom-left
  // origin) when it does.
  bool TouchRect(Rect& out) const;
  // Raises onClick, if the button is live and interactable.
  void Click();

  bool ClaimsTouch(Vec2 screenPosition) const override;
  void ReleaseTouch(Vec2 screenPosition, bool cancelled) override;
  bool ClaimsKey(char key) const override;
  void PressKey(char key) override;

  // Takes touches while live.
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool Takes() const;

  Vec2 uiReference_ = kDefaultUiReference;
  char shortcutKey_ = 0;
  bool interactable_ = true;
};

}  // namespace engine
