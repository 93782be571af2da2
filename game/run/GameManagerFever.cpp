// The run controller's fever mode (non-flat variant): the letters of FEVER collected one by one
// on the screen's fever word, and fever itself — any landing good, ten-fold points, the gaps of
// the section the ball is in filled and the sections ahead lowered — for 0.1 s of real time and
// 5 s of game time, until the ball's next bounce.
#include <string>

#include "engine/core/World.h"
#include "engine/render/TextLabel.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "game/actors/Player.h"
#include "game/audio/GameSounds.h"
#include "game/core/EventManager.h"
#include "game/run/GameManager.h"
#include "game/run/RunTrace.h"
#include "game/run/SectionHeight.h"
#include "game/track/Platform.h"
#include "game/track/PoolManager.h"
#include "game/track/Switcher.h"

namespace game {
namespace {

// The fever word as the letters come in, by letters collected before this one.
const char* const kFeverWord[] = {"F . . . . ", "FE . . .", "FEV . .", "FEVE .", "FEVER!!!!"};
constexpr int kLettersInFever = 5;
constexpr const char* kFeverOver = ". . . . .";
// Fever lasts this long on real time, then this long on game time, then until the next bounce.
constexpr float kFeverRealDelay = 0.1f;
constexpr float kFeverGameTime = 5.f;
// How far from the ball platforms are made safe when fever ends.
constexpr float kSafeAround = 7.f;
constexpr float kSafeAheadOfGate = 20.f;

// A platform shown again at track height in its own gate's colour.
void MakeSafe(Platform& p) {
  p.m_rendererEnabled(true);
  SetLocalHeight(p.transform(), 0.f);
  if (p.mySwitcher) p.color(p.mySwitcher->m_color);
}

}  // namespace

std::string GameManager::GetFeverLeter() const {
  switch (feverCount) {
    case 0:
      return "F";
    case 1:
      return "E";
    case 2:
      return "V";
    case 3:
      return "E";
    case 4:
      return "R";
    default:
      return "";
  }
}

void GameManager::ADDFever() {
  if (isFeverMode) return;  // letters cannot be collected during fever
  if (feverText) {
    engine::Transform& t = feverText->transform();
    engine::DOKill(t);
    t.SetLocalScale(engine::Vec3(1.f));
    engine::DOScale(t, 3.f, 0.3f).SetLoops(2, engine::LoopType::Yoyo).OnComplete([&t] {
      t.SetLocalScale(engine::Vec3(1.f));
    });
  }
  const int n = feverCount;
  feverCount = n + 1;
  sounds::FeverLetter(feverCount);
  if (feverText && n >= 0 && n < kLettersInFever) feverText->SetText(kFeverWord[n]);
  if (feverCount >= kLettersInFever) {
    feverCount = 0;
    DOFeverMode();
  }
  EventManager::onGetFever->Raise();
}

void GameManager::DOFeverMode() {
  if (feverText) {
    engine::Transform& t = feverText->transform();
    engine::DOKill(t);
    t.SetLocalScale(engine::Vec3(1.f));
    feverText->SetText("FEVER!!!!");
    // The word pulses between 1.5 and 1.35 until fever ends, whatever the game's time scale.
    engine::DOScale(t, 1.5f, 0.3f).SetUpdate(true).OnComplete([&t] {
      engine::DOScale(t, 1.35f, 0.2f).SetUpdate(true).SetLoops(-1, engine::LoopType::Yoyo);
    });
  }
  isFeverMode = true;
  runtrace::Fever("start");
  sounds::FeverStart();
  if (player) player->DOTweenerFEVER();

  // The end is armed after 0.1 s of real time and 5 s of game time: the next bounce ends it.
  world()
      .tweens()
      .DelayedCall(
          kFeverRealDelay,
          [this] {
            world()
                .tweens()
                .DelayedCall(
                    kFeverGameTime,
                    [this] {
                      EventManager::onPlayerBounce->Remove(this, &GameManager::DOEndFeverMode);
                      EventManager::onPlayerBounce->Add(this, &GameManager::DOEndFeverMode);
                    })
                .SetTarget(this)
                .BindTo(gameObject());
          },
          true)
      .SetTarget(this)
      .BindTo(gameObject());

  // The section the ball is in gets fever platforms in its gaps; the sections still ahead drop
  // out of sight until the ball reaches their gate, whose arrival raises them again.
  const float ballZ = player ? player->transform().position().z : 0.f;
  if (PoolManager* pool = PoolManager::instance.get()) {
    for (Switcher* gate : pool->platformSwitchers) {
      if (!gate || !gate->gameObject().activeInHierarchy()) continue;
      const bool reached = gate->transform().position().z < ballZ + 0.1f;
      for (Platform* p : gate->listPlatforms) {
        if (!p) continue;
        if (!reached) {
          SetLocalHeight(p->transform(), -kSunkenSectionDepth);
        } else if (!p->m_rendererEnabled()) {
          SetLocalHeight(p->transform(), 0.f);
          if (p->feverPlatform) p->feverPlatform->SetActive(true);
        }
      }
    }
  }
  EventManager::onFeverStart->Raise();
}

void GameManager::DOEndFeverMode() {
  // Runs once per fever.
  EventManager::onPlayerBounce->Remove(this, &GameManager::DOEndFeverMode);
  world()
      .tweens()
      .DelayedCall(
          kFeverRealDelay, [this] { isFeverMode = false; }, true)
      .SetTarget(this)
      .BindTo(gameObject());
  if (player) player->DOTweenerNormal();
  if (feverText) {
    engine::DOKill(feverText->transform());
    engine::DOScale(feverText->transform(), 1.f, 0.1f);
    feverText->SetText(kFeverOver);
  }
  runtrace::Fever("end");

  // Colours count again: the ball lands among platforms of the colours it can take.
  if (!player) return;
  const engine::Vec3 ball = player->transform().position();
  PoolManager* pool = PoolManager::instance.get();
  if (!pool) return;
  for (Platform* p : pool->platforms) {
    if (p && glm::distance(p->transform().position(), ball) < kSafeAround) MakeSafe(*p);
  }
  for (Switcher* gate : pool->platformSwitchers) {
    if (!gate || !gate->gameObject().activeInHierarchy()) continue;
    if (!(gate->transform().position().z < ball.z + 0.1f)) continue;
    for (Platform* p : gate->listPlatforms) {
      if (p && p->m_color != gate->m_color &&
          glm::distance(p->transform().position(), ball) < kSafeAheadOfGate)
        MakeSafe(*p);
    }
  }
  EventManager::onFeverEnd->Raise();
}

}  // namespace game
