// HudLayout: where a HUD element is on the screen, in one place for the renderer that draws it and
// for the buttons that take touches on it, so that what a finger hits is what the player sees.
#pragma once

#include "engine/core/Screen.h"
#include "engine/math/Math.h"
#include "engine/render/Rect.h"
#include "engine/render/ScreenMetrics.h"

namespace engine {

class RectTransform;

// The UI units a HUD is authored in unless a renderer is told otherwise: a portrait phone.
inline const Vec2 kDefaultUiReference{1080.f, 1920.f};

// The platform's screen laid out for a viewport of size pixels that shows it, the platform's
// insets kept in proportion. For the screen's own size it is ScreenMetrics::FromScreen.
ScreenMetrics ViewportMetrics(const Screen& screen, const Vec2& uiReference, const Vec2& size);

// The element's box on the screen in pixels, with its object's Transform scale applied about the
// pivot as the renderer applies it (a z rotation is left out: the box stays axis-aligned).
Rect ElementScreenRect(const RectTransform& rect, const ScreenMetrics& metrics);

}  // namespace engine
