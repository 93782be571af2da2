// A small run scene built by hand: the event hub, the pool (with the real piece templates), the
// palette holder, a camera, a ball and the run controller — enough for the run controller to lay
// track, start, end and reload, without the HUD or the device services.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/TextLabel.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Services.h"
#include "game/actors/Player.h"
#include "game/core/EventManager.h"
#include "game/run/GameManager.h"
#include "game/scene/GameAssets.h"
#include "game/scene/SceneConfig.h"
#include "game/scene/Templates.h"
#include "game/scoring/ColorManager.h"
#include "game/track/Platform.h"
#include "game/track/PoolManager.h"
#include "game/track/Switcher.h"
#include "support/WorldFixture.h"

namespace game::testing {

class RunFixture : public engine::testing::WorldFixture {
 protected:
  static constexpr const char* kScene = "RunTest";

  // Runs inside the scene build, before any creation step: set fields the way a scene would.
  std::function<void(GameManager&)> tune;
  bool withPool = true;

  GameManager* gm = nullptr;
  Player* player = nullptr;
  engine::Camera* camera = nullptr;
  engine::TextLabel* diamondLabel = nullptr;
  int builds = 0;

  engine::Prefs& prefs() { return world().services().prefs(); }
  PoolManager* pool() { return PoolManager::instance.get(); }

  // Builds the scene (creation steps run at the end of the build); the start routine runs with
  // the first frame.
  void Load() {
    engine::SceneManager& scenes = world().scenes();
    scenes.RegisterScene(kScene, [this] { Build(); });
    scenes.LoadScene(kScene);
  }

  // Every gate and platform the run has laid, active ones only.
  std::vector<Switcher*> ActiveGates() {
    std::vector<Switcher*> out;
    if (pool())
      for (Switcher* s : pool()->platformSwitchers)
        if (s->gameObject().activeInHierarchy()) out.push_back(s);
    return out;
  }
  std::vector<Platform*> ActivePlatforms() {
    std::vector<Platform*> out;
    if (pool())
      for (Platform* p : pool()->platforms)
        if (p->gameObject().activeInHierarchy()) out.push_back(p);
    return out;
  }

 private:
  void Build() {
    using engine::GameObject;
    ++builds;
    const SceneConfig config;  // code defaults: row pitch 3 + 1 = 4
    GameAssets& a = GameAssets::Get();

    GameObject::Create("EventManager").AddComponent<EventManager>();

    if (withPool) {
      GameObject& poolObject = GameObject::Create("Pool");
      GameObject& track = GameObject::Create("Track", &poolObject.transform());
      auto* p = poolObject.AddComponent<PoolManager>();
      p->platformParent = &track.transform();
      p->platformPrefab = templates::Platform(config);
      p->platformSwitcherPrefab = templates::Switcher(config);
      p->textScorePrefab = templates::TextScore();
      p->explosionParticlePrefab = templates::GateExplosion();
    }

    auto* colors = GameObject::Create("ColorManager").AddComponent<ColorManager>();
    colors->colors = SceneConfig::Authored().palettes;
    colors->materialRED = a.ballRED;
    colors->materialGREEN = a.ballGREEN;
    colors->materialBLUE = a.ballBLUE;
    colors->materialColorControllerRED = a.pieceRED;
    colors->materialColorControllerGREEN = a.pieceGREEN;
    colors->materialColorControllerBLUE = a.pieceBLUE;
    colors->spritePerfectMaterial = a.spritePerfect;
    colors->spritePerfectMaterialFEVER = a.spritePerfectFEVER;

    GameObject& cameraObject = GameObject::Create("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.transform().SetPosition(config.cameraPosition);
    cameraObject.transform().SetEulerAngles({config.cameraPitch, 0.f, 0.f});
    camera = cameraObject.AddComponent<engine::Camera>();
    camera->SetFieldOfView(config.fieldOfView);

    GameObject& ball = GameObject::Create("Player");
    player = ball.AddComponent<Player>();
    GameObject& model = GameObject::Create("Model", &ball.transform());
    player->playerModel = &model.transform();

    GameObject& label = GameObject::Create("Diamonds");
    diamondLabel = label.AddComponent<engine::TextLabel>();

    gm = GameObject::Create("GameManager").AddComponent<GameManager>();
    gm->player = player;
    gm->cam = camera;
    gm->sizeBlock = config.sizeBlock;
    gm->deltaBetweenBlocks = config.deltaBetweenBlocks;
    gm->diamondText = diamondLabel;
    gm->fogColor = config.fogColor;
    gm->trailPrefab = templates::ComboTrail();
    if (tune) tune(*gm);
  }
};

}  // namespace game::testing
