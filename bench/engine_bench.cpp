// Engine hot paths: a frame of 1,000 running tweens, a downward sphere cast among 400 boxes, an
// event raise with 200 listeners, building and destroying a scene of 1,000 objects, drawing the
// text atlas's distance fields from the glyph outlines (a start-up cost); and the heap
// allocations one steady-state frame makes on the tween, routine and query paths (the goal is 0).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "bench/support/AllocationCounter.h"
#include "engine/core/World.h"
#include "engine/event/Event.h"
#include "engine/gfx/FontAtlas.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"

namespace {

using namespace engine;

constexpr float kDt = 1.f / 60.f;
// Bit 8 matches the layer LayTiles gives its tiles; changing either number alone would turn the
// casts into misses.
constexpr std::uint32_t kTrackLayerMask = 1u << 8;

// 1,000 endless tweens of the kinds the game runs: moves, yoyo bounces and float tweens.
void StartThousandTweens(World& world, std::vector<GameObject*>& objects, float& sink) {
  for (int i = 0; i < 1000; ++i) {
    GameObject& g = GameObject::Create("tweened");
    objects.push_back(&g);
    // The remainder splits the load into 334 moves, 333 bounces and 333 float tweens. An object in
    // the last group is created but carries no tween.
    switch (i % 3) {
      case 0:
        DOMoveZ(g.transform(), 4.f, 0.35f)
            .SetRelative()
            .SetEase(Ease::Linear)
            .SetLoops(-1, LoopType::Incremental);
        break;
      case 1:
        DOLocalMoveY(g.transform(), 3.f, 0.35f)
            .SetEase(Ease::OutCubic)
            .SetLoops(-1, LoopType::Yoyo);
        break;
      default:
        // These tweens all read and write the one sink through references, so the caller's
        // variable has to stay in place while the tweens are updated.
        world.tweens()
            .To([&sink] { return sink; }, [&sink](float v) { sink = v; }, 1.f, 0.5f)
            .SetLoops(-1, LoopType::Yoyo);
        break;
    }
  }
}

void BM_TweenFrame1000(benchmark::State& state) {
  World world;
  std::vector<GameObject*> objects;
  float sink = 0.f;
  StartThousandTweens(world, objects, sink);
  for (auto _ : state) {
    world.tweens().Update(kDt, kDt);
    benchmark::DoNotOptimize(sink);
  }
}
BENCHMARK(BM_TweenFrame1000);

// 400 track tiles in rows of three lanes, 4 units apart, as the game lays them.
void LayTiles(int count) {
  for (int i = 0; i < count; ++i) {
    // Lanes run -1, 0, 1 and the row goes up after three tiles: i = 5 gives lane 1, row 1, so the
    // tile sits at (4, 0, 4). With 400 tiles the last, i = 399, stands alone in row 133 at z =
    // 532.
    const int lane = i % 3 - 1;
    const int row = i / 3;
    GameObject& g = GameObject::Create("tile");
    g.SetLayer(8);
    g.transform().SetPosition({static_cast<float>(lane) * 4.f, 0.f, static_cast<float>(row) * 4.f});
    g.AddComponent<BoxCollider>(Vec3(0, -0.1f, 0), Vec3(3.f, 0.2f, 3.f));
  }
}

void BM_SphereCastAmong400(benchmark::State& state) {
  World world;
  LayTiles(400);
  float z = 0.f;
  for (auto _ : state) {
    auto hit = world.physics().SphereCast({0.3f, 1.f, z}, 0.02f, {0, -1, 0}, 10.f, kTrackLayerMask);
    benchmark::DoNotOptimize(hit);
    // A step of 1.3 against a spacing of 4 varies where in a row the cast falls. The walk wraps
    // after passing 500, at about 500.5, so it stays short of the last row.
    z = z > 500.f ? 0.f : z + 1.3f;
  }
}
BENCHMARK(BM_SphereCastAmong400);

struct Listener {
  int calls = 0;
  void OnBounce() { ++calls; }
};

void BM_EventRaise200(benchmark::State& state) {
  Event<> e;
  // Sized up front because Add is given each element's address; growing the vector afterwards
  // could move the listeners.
  std::vector<Listener> listeners(200);
  for (auto& l : listeners) e.Add(&l, &Listener::OnBounce);
  for (auto _ : state) e.Raise();
  benchmark::DoNotOptimize(listeners.front().calls);
}
BENCHMARK(BM_EventRaise200);

// Has no behaviour of its own, so the scene benchmark measures the engine's work on objects and
// components.
class Marker : public Component {
  PRISMHOP_COMPONENT(Marker, Component);
};

void BM_BuildAndDestroyScene1000(benchmark::State& state) {
  World world;
  world.scenes().RegisterScene("bench", [] {
    // 100 roots with 9 children each make the 1,000 objects, and each one carries a Marker.
    for (int i = 0; i < 100; ++i) {
      GameObject& root = GameObject::Create("root");
      root.AddComponent<Marker>();
      for (int c = 0; c < 9; ++c)
        GameObject::Create("child", &root.transform()).AddComponent<Marker>();
    }
  });
  // Switching to a scene with nothing in it brings the teardown of the 1,000 objects into the
  // iteration.
  world.scenes().RegisterScene("empty", [] {});
  for (auto _ : state) {
    world.scenes().LoadScene("bench");
    world.scenes().LoadScene("empty");
  }
}
BENCHMARK(BM_BuildAndDestroyScene1000);

// The whole atlas the renderer uploads at start-up, drawn afresh each time.
void BM_DrawTextAtlas(benchmark::State& state) {
  gfx::BakedFont font = gfx::DefaultFont();
  for (auto _ : state) {
    // Without this, later iterations could reuse the pixels already drawn instead of drawing the
    // atlas again.
    font.drawn.clear();
    benchmark::DoNotOptimize(font.Pixels());
  }
}
BENCHMARK(BM_DrawTextAtlas)->Unit(benchmark::kMillisecond);

// Keeps two kinds of wait going, one for the next frame and one for a time. Neither routine ever
// finishes, so the counted frames reuse the same coroutines.
class Ticker : public Component {
  PRISMHOP_COMPONENT(Ticker, Component);

 public:
  void Start() override {
    StartRoutine(Tick());
    StartRoutine(Wait());
  }

 private:
  Routine Tick() {
    for (;;) co_await NextFrame();
  }
  Routine Wait() {
    for (;;) co_await Seconds(0.25);
  }
};

// Allocations per steady-state frame, measured once the paths have warmed up.
void ReportSteadyStateAllocations() {
  World world;
  std::vector<GameObject*> objects;
  float sink = 0.f;
  StartThousandTweens(world, objects, sink);
  for (int i = 0; i < 50; ++i) GameObject::Create("ticker").AddComponent<Ticker>();
  LayTiles(400);
  // Two seconds of frames outlast the longest tween loop (0.5 s) and the 0.25 s wait, so
  // first-time work is done before counting starts.
  for (int i = 0; i < 120; ++i) world.Frame(kDt);

  constexpr int kFrames = 600;
  // Tweens, routines and queries are counted apart before the whole frame, so that a figure above
  // 0 can be traced to its path.
  const auto tweenAllocs = bench::CountAllocations([&] {
    for (int i = 0; i < kFrames; ++i) world.tweens().Update(kDt, kDt);
  });
  const auto routineAllocs = bench::CountAllocations([&] {
    for (int i = 0; i < kFrames; ++i) world.routines().StepTimed();
  });
  // The caller provides the result array. The overlap box below spans one row, at most three
  // tiles, so eight places are enough.
  BoxCollider* found[8];
  const auto queryAllocs = bench::CountAllocations([&] {
    for (int i = 0; i < kFrames; ++i) {
      // Rows 0 to 129 keep z between 0 and 516, over the middle of a tile each time.
      const float z = static_cast<float>(i % 130) * 4.f;
      benchmark::DoNotOptimize(
          world.physics().SphereCast({0.f, 1.f, z}, 0.02f, {0, -1, 0}, 10.f, kTrackLayerMask));
      // The tiles are on layer 8 and this mask asks for layer 11, so the ray covers the query that
      // finds nothing.
      benchmark::DoNotOptimize(
          world.physics().Raycast({0, 10, z - 10}, {0, -0.5f, 1}, 1000.f, 1u << 11));
      benchmark::DoNotOptimize(
          world.physics().OverlapBoxNonAlloc({0, 0, z}, {6, 1, 1}, found, kTrackLayerMask));
    }
  });
  const auto frameAllocs = bench::CountAllocations([&] {
    for (int i = 0; i < kFrames; ++i) world.Frame(kDt);
  });
  // Rare allocations vanish in the two printed decimals: 1 over 600 frames shows as 0.00, 6 show
  // as 0.01.
  auto perFrame = [](std::uint64_t n) { return static_cast<double>(n) / kFrames; };
  std::printf(
      "heap allocations per steady-state frame: tweens %.2f, routines %.2f, queries %.2f, "
      "whole frame %.2f\n",
      perFrame(tweenAllocs), perFrame(routineAllocs), perFrame(queryAllocs), perFrame(frameAllocs));
}

}  // namespace

int main(int argc, char** argv) {
  // Initialize takes the library's own flags out of argv, so it must come before the check for
  // arguments left over.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Runs whichever benchmarks the command line selected, and outside their timing.
  ReportSteadyStateAllocations();
  return 0;
}
