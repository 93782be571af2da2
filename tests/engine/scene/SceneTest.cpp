/*
 * Checks when objects and components get their callbacks as scenes load, frames run and objects
 * are switched, cloned, moved or destroyed. Most tests build objects with Make, whose Recorder
 * appends each callback to the fixture's shared lines. They then act, run frames with Step, and
 * compare what Take returns with the exact sequence expected. Because Take also empties the lines,
 * each comparison covers just the time since the previous one. The remaining tests look at world
 * poses, search results, load progress and routine counts instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "support/WorldFixture.h"

namespace {

using namespace engine;
using Lines = std::vector<std::string>;

// Writes every callback it receives into a shared lines as "<name>.<callback>".
class Recorder : public Component {
  PRISMHOP_COMPONENT(Recorder, Component);

 public:
  Recorder(Lines& lines, std::string name) : log_(lines), name_(std::move(name)) {}
  void Awake() override { Write("Awake"); }
  void OnEnable() override { Write("OnEnable"); }
  void Start() override { Write("Start"); }
  void Update() override { Write("Update"); }
  void OnDisable() override { Write("OnDisable"); }
  void OnDestroy() override { Write("OnDestroy"); }
  void Write(const std::string& what) { log_.push_back(name_ + "." + what); }

 private:
  // Shared by reference, so callbacks of different objects land in one sequence and their relative
  // order can be compared.
  Lines& log_;
  std::string name_;
};

class SceneTest : public engine::testing::WorldFixture {
 protected:
  SceneManager& scenes() { return world().scenes(); }
  // Outside a scene build or a batch, Awake and OnEnable have already been written when this
  // returns. Inside one they wait until it ends, which leaves time to switch the object off first.
  GameObject& Make(const std::string& name, Transform* parent = nullptr) {
    GameObject& g = GameObject::Create(name, parent);
    g.AddComponent<Recorder>(lines, name);
    return g;
  }
  // Swapping with an empty list hands over the lines and clears them in one go, so a later Take
  // never sees the same line twice.
  Lines Take() {
    Lines out;
    out.swap(lines);
    return out;
  }
  Lines lines;
};

// Counts, in its creation step, how many recorders exist — proving the whole scene was built
// before any creation step ran.
class Census : public Component {
  PRISMHOP_COMPONENT(Census, Component);

 public:
  explicit Census(std::size_t& seen) : seen_(seen) {}
  void Awake() override { seen_ = World::Current().scenes().FindAll<Recorder>().size(); }

 private:
  std::size_t& seen_;
};

TEST_F(SceneTest, SceneIsBuiltWholeBeforeCreationStepsRunInSceneOrder) {
  std::size_t seen = 0;
  scenes().RegisterScene("game", [&] {
    GameObject& hub = GameObject::Create("hub");
    // The census sits on the first object made. If Awake ran as soon as a component was added, it
    // would count 0 recorders instead of 2.
    hub.AddComponent<Census>(seen);
    Make("a");
    GameObject& inactive = Make("sleeper");
    inactive.SetActive(false);
    Make("b");
    EXPECT_TRUE(lines.empty()) << "no callback may run while the scene is being built";
  });
  scenes().LoadScene("game");
  EXPECT_EQ(seen, 2u) << "the inactive sleeper is not listed";
  // Each object gets its Awake and OnEnable together before the next object's turn; there is no
  // separate pass of Awakes. The sleeper gets neither.
  EXPECT_EQ(Take(), (Lines{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
  Step();
  // Start does run as a pass of its own: every waiting Start comes before the first Update of the
  // frame.
  EXPECT_EQ(Take(), (Lines{"a.Start", "b.Start", "a.Update", "b.Update"}));
}

TEST_F(SceneTest, UpdateOrderRunsSmallerOrdersFirstAndKeepsCreationOrderWithinOne) {
  Make("a");
  Make("b").GetComponent<Recorder>()->SetUpdateOrder(5);
  Make("c").GetComponent<Recorder>()->SetUpdateOrder(-100);
  Make("d");
  Make("e").GetComponent<Recorder>()->SetUpdateOrder(-100);
  Step();
  // Drops the creation and Start lines of the first frame, so that the loop compares Updates
  // alone.
  Take();
  for (int frame = 0; frame < 2; ++frame) {
    Step();
    // The two at -100 run first, c before e because it was made earlier. Then come a and d, whose
    // order was never set, and b at 5 is last.
    EXPECT_EQ(Take(), (Lines{"c.Update", "e.Update", "a.Update", "d.Update", "b.Update"}));
  }
}

TEST_F(SceneTest, InactiveObjectGetsAwakeAtFirstActivationAndStartBeforeItsFirstUpdate) {
  GameObject& g = Make("late");
  EXPECT_EQ(Take(), (Lines{"late.Awake", "late.OnEnable"}));
  g.SetActive(false);
  Step();
  // Switched off before its first frame, the object gets neither Start nor Update; only the
  // OnDisable is written.
  EXPECT_EQ(Take(), (Lines{"late.OnDisable"}));

  // The batch holds back the creation steps. Without it Make would write Awake and OnEnable before
  // SetActive(false) could prevent them.
  scenes().BeginBatch();
  GameObject& sleeper = Make("sleeper");
  sleeper.SetActive(false);
  scenes().EndBatch();
  Step(3);
  EXPECT_TRUE(Take().empty());
  sleeper.SetActive(true);
  EXPECT_EQ(Take(), (Lines{"sleeper.Awake", "sleeper.OnEnable"}));
  Step();
  EXPECT_EQ(Take(), (Lines{"sleeper.Start", "sleeper.Update"}));
}

TEST_F(SceneTest, CloningRunsTheCreationStepInsideTheCloneCall) {
  Template piece([&](Transform* parent) -> GameObject& {
    GameObject& root = Make("piece", parent);
    Make("child", &root.transform());
    return root;
  });
  GameObject& clone = Instantiate(piece, Vec3(1, 2, 3), Quat(1, 0, 0, 0));
  // A single set of lines comes out, so constructing the Template built nothing; the builder ran
  // for the clone. The parent's steps come before the child's.
  EXPECT_EQ(Take(), (Lines{"piece.Awake", "piece.OnEnable", "child.Awake", "child.OnEnable"}));
  EXPECT_EQ(clone.transform().position(), Vec3(1, 2, 3));
  EXPECT_EQ(clone.transform().childCount(), 1u);
}

TEST_F(SceneTest, DestroyHappensAtTheEndOfTheFrameChildrenFirst) {
  GameObject& parent = Make("parent");
  Make("child", &parent.transform());
  Step();
  Take();
  Ref<GameObject> ref(&parent);
  Destroy(&parent);
  EXPECT_TRUE(ref) << "still there until the end of the frame";
  Step();
  // Neither object has an Update line, although a frame was run: once marked for destruction they
  // are not updated again.
  EXPECT_EQ(Take(),
            (Lines{"child.OnDisable", "child.OnDestroy", "parent.OnDisable", "parent.OnDestroy"}));
  EXPECT_FALSE(ref);
  Step();
  EXPECT_TRUE(Take().empty());
}

TEST_F(SceneTest, SceneLoadKeepsPersistentObjectsAndWhatWasMovedUnderThem) {
  int builds = 0;
  scenes().RegisterScene("game", [&] {
    ++builds;
    // The number tells the object of the first load (run1) from that of the second (run2).
    Make("run" + std::to_string(builds));
  });
  scenes().LoadScene("game");
  GameObject& pool = Make("pool");
  DontDestroyOnLoad(pool);
  GameObject& piece = Make("piece");
  // The piece is never marked persistent itself; it survives the load only through its parent. The
  // loose object is the counterpart without such a parent.
  piece.transform().SetParent(&pool.transform());
  GameObject& loose = Make("loose");
  Ref<GameObject> poolRef(&pool), pieceRef(&piece), looseRef(&loose);
  Take();

  scenes().LoadScene("game");
  EXPECT_TRUE(poolRef);
  EXPECT_TRUE(pieceRef);
  EXPECT_FALSE(looseRef);
  // The old objects are fully torn down before the new scene's first Awake. The pool and the piece
  // write nothing, so surviving a load does not disable and enable them again.
  EXPECT_EQ(Take(), (Lines{"run1.OnDisable", "run1.OnDestroy", "loose.OnDisable", "loose.OnDestroy",
                           "run2.Awake", "run2.OnEnable"}));
  // Taken out from under the persistent parent, the piece belongs to the loaded scene again.
  piece.transform().SetParent(nullptr);
  EXPECT_EQ(piece.scene(), SceneManager::kPersistentScene);
  EXPECT_EQ(pool.scene(), SceneManager::kPersistentScene);
}

TEST_F(SceneTest, HeldActivationStopsAtNinetyPercentUntilAllowed) {
  int builds = 0;
  std::vector<std::string> loaded;
  scenes().RegisterScene("game", [&] { ++builds; });
  scenes().sceneLoaded.Add(this, nullptr, [&](const std::string& n) { loaded.push_back(n); });
  scenes().LoadScene("game");
  auto op = scenes().LoadSceneAsync("game");
  // Cleared before any frame runs, so that the load cannot finish in the first one.
  op->allowSceneActivation = false;
  EXPECT_EQ(op->progress, 0.f);
  Step(5);
  EXPECT_FLOAT_EQ(op->progress, 0.9f);
  EXPECT_FALSE(op->isDone);
  // Still the one build of the plain LoadScene: the builder does not run while activation is held.
  EXPECT_EQ(builds, 1);
  op->allowSceneActivation = true;
  Step();
  EXPECT_TRUE(op->isDone);
  EXPECT_EQ(builds, 2);
  // One entry for the immediate load and one for the asynchronous load.
  EXPECT_EQ(loaded, (std::vector<std::string>{"game", "game"}));
}

TEST_F(SceneTest, FindAllListsActiveObjectsInCreationOrderAcrossScenes) {
  GameObject& a = Make("a");
  GameObject& b = Make("b");
  GameObject& c = Make("c");
  DontDestroyOnLoad(c);
  b.SetActive(false);
  auto all = scenes().FindAll<Recorder>();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(&all[0]->gameObject(), &a);
  EXPECT_EQ(&all[1]->gameObject(), &c);
}

TEST_F(SceneTest, ReparentingKeepsWorldPoseOrLocalValues) {
  GameObject& parent = GameObject::Create("parent");
  parent.transform().SetPosition({10, 0, 0});
  parent.transform().SetLocalScale(Vec3(2.f));
  parent.transform().SetEulerAngles({0, 90, 0});
  GameObject& child = GameObject::Create("child");
  child.transform().SetPosition({10, 0, 5});

  // Keeping the world pose means new local values. The offset (0, 0, 5) is turned back by 90
  // degrees and halved to a local position of (-2.5, 0, 0), and the local scale becomes 0.5 to
  // cancel the parent's 2.
  child.transform().SetParent(&parent.transform(), true);
  const Vec3 p = child.transform().position();
  EXPECT_NEAR(p.x, 10, 1e-4);
  EXPECT_NEAR(p.z, 5, 1e-4);
  EXPECT_NEAR(child.transform().lossyScale().x, 1, 1e-5);

  GameObject& other = GameObject::Create("other");
  other.transform().SetLocalPosition({0, 0, 1});
  // Keeping the local values moves the object in the world: (0, 0, 1) is doubled to (0, 0, 2),
  // turned to (2, 0, 0) and added to the parent's (10, 0, 0), giving (12, 0, 0).
  other.transform().SetParent(&parent.transform(), false);
  const Vec3 q = other.transform().position();  // one local unit forward = 2 units along +x
  EXPECT_NEAR(q.x, 12, 1e-4);
  EXPECT_NEAR(q.z, 0, 1e-4);
  EXPECT_NEAR(other.transform().eulerAngles().y, 90, 1e-3);
}

// Never finishes by itself, so it stops only when something else stops it. It counts once before
// its first wait and once after each.
Routine CountFrames(int& frames) {
  for (;;) {
    ++frames;
    co_await NextFrame();
  }
}

TEST_F(SceneTest, DeactivatingOrDestroyingTheOwnerStopsItsRoutines) {
  GameObject& g = Make("owner");
  int frames = 0;
  g.GetComponent<Recorder>()->StartRoutine(CountFrames(frames));
  Step(2);
  // Two frames give 3: one count from the run up to the first wait and one for each frame.
  EXPECT_EQ(frames, 3);
  g.SetActive(false);
  g.SetActive(true);
  Step(2);
  // Switching the owner back on does not resume the routine; it was ended, not suspended.
  EXPECT_EQ(frames, 3);
  EXPECT_EQ(world().routines().runningCount(), 0u);

  g.GetComponent<Recorder>()->StartRoutine(CountFrames(frames));
  Destroy(&g);
  Step(2);
  EXPECT_EQ(world().routines().runningCount(), 0u);
}

}  // namespace
