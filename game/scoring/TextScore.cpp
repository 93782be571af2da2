#include "game/scoring/TextScore.h"

#include "engine/core/World.h"
#include "engine/render/TextLabel.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "game/run/GameManager.h"

namespace game {

namespace {

constexpr float kRise = 2.f;
constexpr float kRiseTime = 0.3f;
// Half a unit forward, so the text does not sit inside the platform's own model.
constexpr engine::Vec3 kForward{0.f, 0.f, 0.5f};
constexpr engine::Vec3 kFlat{90.f, 0.f, 0.f};
constexpr engine::Vec3 kTilted{43.f, 0.f, 0.f};
constexpr float kFeverSize = 1.5f;

// The beat's speed factor now; a pooled text can outlive its run controller during a reload.
float CurrentRatioSpeed() {
  GameManager* gm = GameManager::instance.get();
  return gm ? gm->ratioSpeed() : 1.f;
}

}  // namespace

void TextScore::Awake() {
  if (textMesh) textMesh->SetCullingEnabled(false);
}

void TextScore::Start() {
  // Pooled texts outlive scene loads, so this stays for the object's whole life.
  gameObject().sceneManager().sceneLoaded.Add(this, &TextScore::OnSceneLoaded);
}

void TextScore::OnDestroy() {
  gameObject().sceneManager().sceneLoaded.Remove(this, &TextScore::OnSceneLoaded);
}

void TextScore::OnSceneLoaded(const std::string& /*scene*/) {
  gameObject().SetActive(false);
  Reset();
}

void TextScore::Reset() {
  engine::TweenManager& tweens = world().tweens();
  if (textMesh) tweens.Kill(textMesh);
  tweens.Kill(&transform());
}

void TextScore::Init(engine::Vec3 pos, engine::Color c, std::string_view s) {
  Reset();
  GameManager* gm = GameManager::instance.get();
  const float size = gm && gm->isFeverMode ? kFeverSize : 1.f;
  transform().SetLocalScale({size, size, size});
  gameObject().SetActive(true);

  textMesh->SetText(s);
  textMesh->SetColor(c);
  textMesh->SetAlpha(1.f);

  transform().SetPosition(pos + kForward);
  // Lying flat, readable from the camera above.
  transform().SetLocalEulerAngles(kFlat);
  transform().SetEulerAngles(kFlat);

  const float ratio = CurrentRatioSpeed();
  engine::DOMoveY(transform(), pos.y + kRise, ratio * kRiseTime);
  engine::DOLocalRotate(transform(), kTilted, ratio * kRiseTime, engine::RotateMode::FastBeyond360)
      .OnComplete([this] {
        engine::TextLabel* label = textMesh;
        world()
            .tweens()
            .To([label] { return label->alpha(); }, [label](float a) { label->SetAlpha(a); }, 0.f,
                CurrentRatioSpeed())
            .SetTarget(label)
            .BindTo(label->gameObject())
            .OnComplete([this] {
              gameObject().SetActive(false);
              Reset();
            });
      });
}

}  // namespace game
