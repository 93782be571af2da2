// What the scene keeps between reads to make a frame cheap — world matrices, active-in-hierarchy
// answers, the lists the frame passes walk, the id index — must answer exactly what working it
// all out afresh would, after every kind of change.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectTable.h"
#include "engine/scene/SceneManager.h"
#include "support/WorldFixture.h"

namespace {

using namespace engine;
using Lines = std::vector<std::string>;

// The local-to-world matrix worked out from the local values alone, as the engine did before it
// kept any.
Mat4 WorldFromScratch(const Transform& t) {
  Mat4 local = glm::translate(Mat4(1.f), t.localPosition());
  local *= glm::mat4_cast(t.localRotation());
  local = glm::scale(local, t.localScale());
  return t.parent() ? WorldFromScratch(*t.parent()) * local : local;
}

bool ActiveFromScratch(const GameObject& g) {
  for (const Transform* t = &g.transform(); t; t = t->parent())
    if (!t->gameObject().activeSelf()) return false;
  return true;
}

class FrameCachesTest : public engine::testing::WorldFixture {
 protected:
  // root > mid > leaf, and another root.
  struct Tree {
    GameObject& root = GameObject::Create("root");
    GameObject& mid = GameObject::Create("mid", &root.transform());
    GameObject& leaf = GameObject::Create("leaf", &mid.transform());
    GameObject& other = GameObject::Create("other");
    std::vector<GameObject*> all() { return {&root, &mid, &leaf, &other}; }
  };
  static Tree& Posed(Tree& tree) {
    tree.root.transform().SetLocalPosition({1.f, 2.f, 3.f});
    tree.mid.transform().SetLocalEulerAngles({0.f, 30.f, 10.f});
    tree.mid.transform().SetLocalScale({2.f, 1.f, 0.5f});
    tree.leaf.transform().SetLocalPosition({0.f, 1.f, -4.f});
    tree.other.transform().SetLocalEulerAngles({45.f, 0.f, 0.f});
    return tree;
  }
  // Reads everything, so that whatever can be kept is kept.
  static void ReadAll(Tree& tree) {
    for (GameObject* g : tree.all()) {
      (void)g->transform().localToWorldMatrix();
      (void)g->transform().worldToLocalMatrix();
      (void)g->transform().position();
      (void)g->activeInHierarchy();
    }
  }
};

TEST_F(FrameCachesTest, WorldMatricesFollowEveryChangeAboveAndAtAnObject) {
  struct Case {
    const char* what;
    std::function<void(Tree&)> change;
  };
  const std::vector<Case> cases = {
      {"root local position",
       [](Tree& t) {
         t.root.transform().SetLocalPosition({5, 0, 1});
       }},
      {"root local rotation",
       [](Tree& t) {
         t.root.transform().SetLocalRotation(QuatFromEulerDegrees({0, 90, 0}));
       }},
      {"root local euler angles",
       [](Tree& t) {
         t.root.transform().SetLocalEulerAngles({10, 0, 0});
       }},
      {"mid local scale",
       [](Tree& t) {
         t.mid.transform().SetLocalScale({1, 3, 1});
       }},
      {"mid world position",
       [](Tree& t) {
         t.mid.transform().SetPosition({-2, 0, 7});
       }},
      {"mid world rotation",
       [](Tree& t) {
         t.mid.transform().SetRotation(QuatFromEulerDegrees({0, 0, 60}));
       }},
      {"leaf to other, keeping its world pose",
       [](Tree& t) { t.leaf.transform().SetParent(&t.other.transform(), true); }},
      {"mid to other, keeping its local values",
       [](Tree& t) { t.mid.transform().SetParent(&t.other.transform(), false); }},
      {"mid made a root", [](Tree& t) { t.mid.transform().SetParent(nullptr, true); }},
  };
  for (const Case& c : cases) {
    Tree tree;
    ReadAll(Posed(tree));
    c.change(tree);
    for (GameObject* g : tree.all()) {
      const Transform& t = g->transform();
      const Mat4 fresh = WorldFromScratch(t);
      EXPECT_EQ(t.localToWorldMatrix(), fresh) << c.what << ": " << g->name();
      EXPECT_EQ(t.worldToLocalMatrix(), glm::inverse(fresh)) << c.what << ": " << g->name();
      const Mat4 above = t.parent() ? WorldFromScratch(*t.parent()) : Mat4(1.f);
      EXPECT_EQ(t.position(), Vec3(above * Vec4(t.localPosition(), 1.f)))
          << c.what << ": " << g->name();
    }
  }
}

TEST_F(FrameCachesTest, ActiveInHierarchyFollowsSwitchesAndMovesAnywhereAbove) {
  Tree tree;
  tree.other.SetActive(false);
  const std::vector<std::function<void()>> steps = {
      [&] { tree.mid.SetActive(false); },
      [&] { tree.root.SetActive(false); },
      [&] { tree.mid.SetActive(true); },  // still under an inactive root
      [&] { tree.root.SetActive(true); },
      [&] { tree.leaf.transform().SetParent(&tree.other.transform()); },
      [&] { tree.other.SetActive(true); },
      [&] { tree.mid.transform().SetParent(&tree.leaf.transform()); },
      [&] { tree.other.SetActive(false); },
      [&] { tree.mid.transform().SetParent(nullptr); },
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    ReadAll(tree);
    steps[i]();
    for (GameObject* g : tree.all())
      EXPECT_EQ(g->activeInHierarchy(), ActiveFromScratch(*g)) << "step " << i << ": " << g->name();
  }
}

TEST_F(FrameCachesTest, ObjectTableFindsExactlyWhatIsInThroughGrowthAndRemovals) {
  ObjectTable table;
  std::map<ObjectId, bool> in;  // what the table should hold
  std::uint32_t state = 12345u;
  auto next = [&] { return state = state * 1664525u + 1013904223u; };
  ObjectId id = 0;
  // Ids with gaps, thousands of them (the index grows several times), and a third taken out
  // again at random, from runs of neighbours too.
  for (int round = 0; round < 40; ++round) {
    for (int i = 0; i < 100; ++i) {
      id += 1 + next() % 3;
      table.Add(std::make_unique<GameObject>(world().scenes(), id, "o"));
      in[id] = true;
    }
    for (int i = 0; i < 50; ++i) {
      const ObjectId gone = 1 + next() % id;
      table.Erase(gone);  // often one that is not in, or no longer
      in.erase(gone);
    }
    ASSERT_EQ(table.size(), in.size()) << "round " << round;
  }
  for (ObjectId wanted = 0; wanted <= id + 10; ++wanted) {
    const GameObject* g = table.Find(wanted);
    ASSERT_EQ(g != nullptr, in.count(wanted) == 1) << wanted;
    if (g) {
      ASSERT_EQ(g->id(), wanted);
    }
  }
}

// Writes its Update and Start into shared lines as "<name>.<callback>".
class Writer : public Component {
  PRISMHOP_COMPONENT(Writer, Component);

 public:
  Writer(Lines& lines, std::string name) : lines_(lines), name_(std::move(name)) {}
  void Start() override { lines_.push_back(name_ + ".Start"); }
  void Update() override {
    lines_.push_back(name_ + ".Update");
    if (onUpdate) onUpdate();
  }
  std::function<void()> onUpdate;

 private:
  Lines& lines_;
  std::string name_;
};
// Has no Update or Start of its own, but its base has.
class QuietWriter : public Writer {
  PRISMHOP_COMPONENT(QuietWriter, Writer);

 public:
  using Writer::Writer;
};
// Has neither.
class Idle : public Component {
  PRISMHOP_COMPONENT(Idle, Component);
};

TEST_F(FrameCachesTest, InheritedCallbacksRunAndIdleComponentsKeepThePassesTheyMade) {
  Lines lines;
  Writer* b = GameObject::Create("b").AddComponent<Writer>(lines, "b");
  Writer* a = GameObject::Create("a").AddComponent<QuietWriter>(lines, "a");
  GameObject::Create("idle").AddComponent<Idle>()->SetUpdateOrder(5);
  // a moves b, which has already run this frame, to the order only the idle component has: the
  // passes run through every component's order, so b runs a second time in that pass, and from
  // then on after a.
  a->onUpdate = [&] { b->SetUpdateOrder(5); };
  Step();
  EXPECT_EQ(lines, (Lines{"b.Start", "a.Start", "b.Update", "a.Update", "b.Update"}));
  lines.clear();
  Step();
  EXPECT_EQ(lines, (Lines{"a.Update", "b.Update"}));
}

TEST_F(FrameCachesTest, ComponentsSwitchedOnMidFrameRunWhenTheirTurnIsStillToCome) {
  Lines lines;
  Writer* first = GameObject::Create("first").AddComponent<Writer>(lines, "first");
  GameObject& started = GameObject::Create("started");
  started.AddComponent<Writer>(lines, "started");
  GameObject& fresh = GameObject::Create("fresh");
  fresh.SetActive(false);
  fresh.AddComponent<Writer>(lines, "fresh");
  Step();
  started.SetActive(false);
  lines.clear();
  // Switched on by an earlier Update: the one that has started updates in this same pass, the
  // one that never did starts in the next frame.
  first->onUpdate = [&] {
    started.SetActive(true);
    fresh.SetActive(true);
  };
  Step();
  EXPECT_EQ(lines, (Lines{"first.Update", "started.Update"}));
  lines.clear();
  Step();
  EXPECT_EQ(lines, (Lines{"fresh.Start", "first.Update", "started.Update", "fresh.Update"}));
}

}  // namespace
