/*
 * Picks a level's palette and spreads it over shared materials, UI elements and the background.
 * Awake registers the object as the instance and paints the three main materials with the colours
 * it holds; InitColor later copies a record into ovColor and the colour fields, then pushes the
 * values out. The static getters read through the instance, and InitColor does nothing until one
 * is registered. The top background colour arrives separately, through SetColorBackgroundTop, and
 * null targets are skipped throughout.
 */
#include "game/scoring/ColorManager.h"

#include <string>

#include "engine/core/World.h"
#include "engine/render/BackgroundGradient.h"
#include "engine/render/Fog.h"
#include "engine/render/Image.h"
#include "engine/render/Shadow.h"
#include "engine/render/TextLabel.h"
#include "engine/services/Services.h"
#include "game/run/GameManager.h"

namespace game {

namespace {

void SetColorOf(const ColorManager::MaterialPtr& m, const engine::Color& c) {
  if (m) m->SetColor(c);
}

void SetOutline(const ColorManager::MaterialPtr& m, const engine::Color& c) {
  if (m) m->SetColor("_OutlineColor", c);
}

engine::Log& GameLog() {
  return engine::World::Current().services().log();
}

}  // namespace

void ColorManager::Awake() {
  // Must come before the painting below: GetColor reads the colour fields through instance and
  // would give the defaults without it.
  instance = this;
  // The per-colour materials of everything that crowds the track are drawn instanced; the bots,
  // the fever mark and the texts are few.
  for (const MaterialPtr* m :
       {&materialRED, &materialGREEN, &materialBLUE, &materialColorControllerRED,
        &materialColorControllerGREEN, &materialColorControllerBLUE, &materialRockRED,
        &materialRockGREEN, &materialRockBLUE, &materialWaterRED, &materialWaterGREEN,
        &materialWaterBLUE, &spritePerfectMaterial}) {
    if (*m) (*m)->SetEnableInstancing(true);
  }
  SetColorOf(materialRED, GetColor(COLOR::RED));
  SetColorOf(materialGREEN, GetColor(COLOR::GREEN));
  SetColorOf(materialBLUE, GetColor(COLOR::BLUE));
}

// Level 1 takes record 0 and the list wraps: with 5 records, level 7 gives 6 % 5 = 1. Both callers
// rule out an empty list first, since modulo by zero is undefined.
std::size_t ColorManager::PaletteIndex(int level, std::size_t count) {
  // A stored level of 0 or below plays as level 1.
  const int l = level < 1 ? 1 : level;
  return static_cast<std::size_t>(l - 1) % count;
}

void ColorManager::InitColor(int current_level) {
  if (!instance) return;
  GameLog().Info("------------------>>>> init color for level " + std::to_string(current_level));
  if (colors.empty()) {
    GameLog().Warning("no palette records: keeping the default colours");
    return;
  }
  ovColor = colors[PaletteIndex(current_level, colors.size())];

  // These fields must change before the materials are painted, because GetColor hands back their
  // values. Inside the class their names hide the enumerators, hence the COLOR:: prefix in the
  // calls.
  RED = ovColor.colorPlatform1;
  GREEN = ovColor.colorPlatform2;
  BLUE = ovColor.colorPlatform3;

  SetColorOf(materialRED, GetColor(COLOR::RED));
  SetColorOf(materialGREEN, GetColor(COLOR::GREEN));
  SetColorOf(materialBLUE, GetColor(COLOR::BLUE));
  SetColorOf(materialColorControllerRED, GetColor(COLOR::RED));
  SetColorOf(materialColorControllerGREEN, GetColor(COLOR::GREEN));
  SetColorOf(materialColorControllerBLUE, GetColor(COLOR::BLUE));
  SetColorOf(spritePerfectMaterial, ovColor.colorSpritePerfect);

  if (GameManager* gm = GameManager::instance.get()) {
    if (engine::BackgroundGradient* g = gm->m_gradientEffect.get())
      g->SetBottomColor(ovColor.backgroundBottom);
  }

  SetOutline(materialTextPlatformSwitcher, ovColor.colorTextOutlinePlatformSwitcher);
  SetOutline(materialTextScoreInGame, ovColor.colorTextOutlineIngameSpawnedScore);
  SetOutline(materialTextUICanvas, ovColor.uiTextColor);

  for (const auto& label : textFillImage)
    if (label) label->SetColor(ovColor.uiFillTextColor);
  if (uiFillBackImage) uiFillBackImage->SetColor(ovColor.uiFillImageBackColor);
  for (const auto& shadow : uiFillShadow)
    if (shadow) shadow->SetEffectColor(ovColor.uiFillShadowColor);
  for (const auto& image : uiTutoImages)
    if (image) image->SetColor(ovColor.uiTutoColor);
}

engine::Color ColorManager::GetColor(COLOR color) {
  const ColorManager* cm = instance.get();
  switch (color) {
    case COLOR::RED:
      return cm ? cm->RED : kDefaultRED;
    case COLOR::GREEN:
      return cm ? cm->GREEN : kDefaultGREEN;
    case COLOR::BLUE:
      return cm ? cm->BLUE : kDefaultBLUE;
  }
  // Each case above returns, so only a value outside the three gets here.
  GameLog().Error("NO COLOR");
  return kNoColor;
}

// Hands out a copy and leaves the current colours alone, so a level's palette can be read without
// applying it.
OvColor ColorManager::GetColor(int level) {
  const ColorManager* cm = instance.get();
  if (!cm || cm->colors.empty()) return OvColor{};
  return cm->colors[PaletteIndex(level, cm->colors.size())];
}

void ColorManager::SetColorBackgroundTop(const engine::Color& color) {
  GameManager* gm = GameManager::instance.get();
  if (!gm) return;
  engine::Fog* fog = gm->m_fogManager.get();
  if (fog) fog->SetColor(color);
  SetColorOf(gm->backgroundMaterial, color);
  if (fog) fog->Refresh();
  // Only the gradient has its alpha forced to 1; the fog and the material take the colour as
  // passed.
  if (engine::BackgroundGradient* g = gm->m_gradientEffect.get())
    g->SetTopColor(color.WithAlpha(1.f));
}

void ColorManager::ResetStatics() {
  instance.Reset();
}

}  // namespace game
