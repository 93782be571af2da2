// GameAssets: the materials and meshes of the game, made once per process and shared by the scene
// and every template — as assets are — so that pooled pieces, which outlive scene reloads, keep
// drawing with the very materials the next scene's palette holder recolours.
#pragma once

#include <memory>

#include "engine/core/Shared.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace game {

struct GameAssets {
  using MaterialPtr = engine::Shared<engine::Material>;

  // Per game colour: the ball, the track pieces, the race bots, gate rocks and water.
  MaterialPtr ballRED, ballGREEN, ballBLUE;
  MaterialPtr pieceRED, pieceGREEN, pieceBLUE;
  MaterialPtr botRED, botGREEN, botBLUE;
  MaterialPtr rockRED, rockGREEN, rockBLUE;
  MaterialPtr waterRED, waterGREEN, waterBLUE;
  MaterialPtr spritePerfect, spritePerfectFEVER;
  MaterialPtr textPlatformSwitcher, textScoreInGame, textUICanvas;
  MaterialPtr background;
  // Effects and dressing that keep their own colours.
  MaterialPtr jumpRing, perfectFlash, diamond, feverLook, arrival, shadow, gateFrame;

  engine::Mesh tile = engine::Mesh::RoundedTile({1.f, 1.f, 1.f}, 0.12f);
  engine::Mesh gate = engine::Mesh::RoundedTile({1.f, 1.f, 1.f}, 0.08f);
  engine::Mesh ball = engine::Mesh::Sphere(0.5f, 32);
  engine::Mesh ring = engine::Mesh::Ring(0.5f, 0.42f, 0.f, 48);
  engine::Mesh disc = engine::Mesh::Disc(0.5f, 32);
  engine::Mesh quad = engine::Mesh::Quad(1.f, 1.f);
  engine::Mesh gem = engine::Mesh::Gem(0.35f, 0.6f, 6);
  engine::Mesh rock = engine::Mesh::Rock({1.f, 1.f, 1.f}, 7u);
  engine::Mesh post = engine::Mesh::Box({1.f, 1.f, 1.f});

  // The assets of this process (made at first use; a new World starts from fresh ones).
  static GameAssets& Get();
  static void ResetStatics();

 private:
  GameAssets();
};

}  // namespace game
