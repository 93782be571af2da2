/*
 * Builds one JSON object per event of a run, told apart by its "ev" field, and hands it to
 * Trace::Emit. Values come from the arguments and from what the pieces, GameManager, MenuManager
 * and World hold at that moment, so a caller must update that state before it reports. The lambdas
 * capture by reference and therefore have to run before the function returns. Where a manager is
 * missing, a fallback value stands in. The ordered JSON type keeps the fields in the order written
 * here.
 */
#include "game/run/RunTrace.h"

#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Transform.h"
#include "game/core/Trace.h"
#include "game/run/GameManager.h"
#include "game/track/Platform.h"
#include "game/track/PoolManager.h"
#include "game/track/Switcher.h"
#include "game/ui/MenuManager.h"

namespace game::runtrace {

using json = nlohmann::ordered_json;

namespace {

// Must stay above zero because RowOf divides by it: a missing GameManager, or a sum of zero or
// less, gives 4.
float Pitch() {
  GameManager* gm = GameManager::instance.get();
  const float d = gm ? gm->sizeBlock + gm->deltaBetweenBlocks : 4.f;
  return d > 0.f ? d : 4.f;
}

int RowOf(float localZ) {
  // Rounding absorbs float error in the laid position: at pitch 4, a z of 11.999 is row 3, where
  // truncation would give 2.
  return static_cast<int>(std::lround(localZ / Pitch()));
}

int Score() {
  MenuManager* menu = MenuManager::instance.get();
  return menu ? menu->score : 0;
}

std::string ColorName(int c) {
  return ToString(static_cast<COLOR>(c));
}

// LayPad clears the three flags and DrawItem sets at most one, so the order of these tests does
// not matter for a freshly laid pad.
const char* ItemOf(const Platform& p) {
  if (p.canEnablePerfectSprite) return "perfect";
  if (p.canEnableDiamond) return "diamond";
  if (p.canEnableFever) return "fever";
  return "none";
}

}  // namespace

void Gate(const Switcher& gate, const char* kind) {
  Trace::Emit([&] {
    const float z = gate.transform().localPosition().z;
    return json{{"ev", "gate"},
                {"row", RowOf(z)},
                {"z", z},
                {"color", ColorName(gate.m_color)},
                {"kind", kind}};
  });
}

// FinishRow calls this once the row's colours and items are settled, with the section's last three
// pads. A gap is recorded too, with visible false. The pointers are used unchecked, so none may be
// null.
void Row(const std::vector<Platform*>& platforms, COLOR gateColor) {
  if (!Trace::enabled()) return;
  for (const Platform* p : platforms) {
    Trace::Emit([&] {
      const engine::Vec3 at = p->transform().localPosition();
      return json{{"ev", "platform"},
                  {"row", RowOf(at.z)},
                  {"x", at.x},
                  {"y", at.y},
                  {"color", ColorName(p->m_color)},
                  {"visible", p->m_rendererEnabled()},
                  // The tile's turn about the vertical axis (degrees): where it is drawn.
                  {"turn", p->m_renderer ? p->m_renderer->transform().eulerAngles().y : 0.f},
                  {"item", ItemOf(*p)},
                  {"gate", ColorName(gateColor)}};
    });
  }
}

void Landing(const char* piece, engine::Vec3 at, COLOR ball, int pieceColor, const char* result,
             int points) {
  Trace::Emit([&] {
    GameManager* gm = GameManager::instance.get();
    json record{{"ev", "landing"},
                {"frame", engine::World::Current().time().frameCount()},
                {"x", at.x},
                {"z", at.z},
                {"piece", piece},
                {"ball", ColorName(ball)},
                {"result", result},
                {"points", points},
                {"combo", gm ? gm->comboCount : 0},
                {"score", Score()}};
    // A negative pieceColor means no colour and is written as null. Both branches are spelled as
    // json because the conditional needs one common type.
    record["pieceColor"] = pieceColor < 0 ? json(nullptr) : json(ColorName(pieceColor));
    // Where the swipes have moved the track to, in the variant where they move it.
    if (GameManager::isMovePlatformMode) {
      // The key exists only in this mode; without a pool it is 0.
      const PoolManager* pool = PoolManager::instance.get();
      record["trackX"] = pool ? pool->TrackOffsetX() : 0.f;
    }
    return record;
  });
}

// The diamond total is read as the record is built, so it includes this pick-up only if the caller
// has already counted it.
void Pickup(const char* item, engine::Vec3 at) {
  Trace::Emit([&] {
    GameManager* gm = GameManager::instance.get();
    return json{{"ev", "pickup"}, {"frame", engine::World::Current().time().frameCount()},
                {"item", item},   {"x", at.x},
                {"z", at.z},      {"diamonds", gm ? gm->diamondCount() : 0}};
  });
}

// Shares the "pickup" event with Pickup, but carries letter and feverCount in place of the diamond
// total.
void FeverLetter(const std::string& letter, engine::Vec3 at) {
  Trace::Emit([&] {
    GameManager* gm = GameManager::instance.get();
    return json{{"ev", "pickup"},
                {"frame", engine::World::Current().time().frameCount()},
                {"item", "fever"},
                {"letter", letter},
                {"x", at.x},
                {"z", at.z},
                {"feverCount", gm ? gm->feverCount : 0}};
  });
}

void Fever(const char* state) {
  Trace::Emit([&] {
    engine::World& w = engine::World::Current();
    return json{{"ev", "fever"},
                {"state", state},
                {"frame", w.time().frameCount()},
                {"time", w.time().time()}};
  });
}

void Bot(const std::string& name, int startRank, bool canSpeedUp) {
  Trace::Emit([&] {
    return json{
        {"ev", "bot"}, {"name", name}, {"startRank", startRank}, {"canSpeedUp", canSpeedUp}};
  });
}

void BotFinished(const std::string& name, int rank) {
  Trace::Emit([&] {
    return json{{"ev", "botFinished"},
                {"frame", engine::World::Current().time().frameCount()},
                {"name", name},
                {"rank", rank}};
  });
}

void Ranks(const std::vector<std::pair<std::string, int>>& ranks) {
  Trace::Emit([&] {
    // Starting from an explicit object makes an empty list come out as an empty object, not null.
    // Names are the keys, so for a repeated name the last rank wins.
    json places = json::object();
    for (const auto& [name, rank] : ranks) places[name] = rank;
    return json{{"ev", "rank"},
                {"frame", engine::World::Current().time().frameCount()},
                {"ranks", std::move(places)}};
  });
}

void End() {
  Trace::Emit([&] {
    GameManager* gm = GameManager::instance.get();
    json record{{"ev", "end"},
                {"frame", engine::World::Current().time().frameCount()},
                {"realtime", engine::World::Current().time().realtimeSinceStartup()},
                {"level", gm ? gm->CURRENT_LEVEL : 0},
                {"score", Score()},
                {"diamonds", gm ? gm->diamondCount() : 0}};
    // The ball's place as its label last showed it, among every racer of the run.
    if (GameManager::isRaceMode && gm) {
      record["rank"] = gm->PlayerRank();
      // The added one is the ball itself: a numOfRacer of 5 is written as 6.
      record["racers"] = gm->numOfRacer + 1;
    }
    return record;
  });
}

}  // namespace game::runtrace
