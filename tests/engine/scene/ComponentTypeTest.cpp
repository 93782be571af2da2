// What GetComponent<T> and the scene's searches find: a T, or a class derived from it, and nothing
// else — as dynamic_cast would answer, from the types the classes declare.
#include <gtest/gtest.h>

#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextLabel.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "support/WorldFixture.h"

namespace {

using engine::Component;
using engine::ComponentCast;
using engine::GameObject;

// Base, Middle and Leaf form one chain, while Other hangs directly off Component, so a cast can be
// tried up the chain, down it and sideways. Each class passes its direct base as the second macro
// argument.
class Base : public Component {
  PRISMHOP_COMPONENT(Base, Component);
};
class Middle : public Base {
  PRISMHOP_COMPONENT(Middle, Base);
};
class Leaf : public Middle {
  PRISMHOP_COMPONENT(Leaf, Middle);
};
class Other : public Component {
  PRISMHOP_COMPONENT(Other, Component);
};

class ComponentTypeTest : public engine::testing::WorldFixture {};

TEST_F(ComponentTypeTest, AComponentIsItsClassAndEveryBaseAndNothingElse) {
  GameObject& object = GameObject::Create("object");
  Component* leaf = object.AddComponent<Leaf>();
  Component* base = object.AddComponent<Base>();
  // The answers expected for one component. Component has no column because every row must cast to
  // it.
  struct Row {
    Component* component;
    bool isBase, isMiddle, isLeaf, isOther;
  };
  // Both directions are covered: a Leaf is also a Base and a Middle, but a plain Base is not a
  // Middle although Middle derives from it.
  for (const Row& row :
       {Row{leaf, true, true, true, false}, Row{base, true, false, false, false}}) {
    EXPECT_EQ(ComponentCast<Component>(row.component) != nullptr, true);
    EXPECT_EQ(ComponentCast<Base>(row.component) != nullptr, row.isBase);
    EXPECT_EQ(ComponentCast<Middle>(row.component) != nullptr, row.isMiddle);
    // The target may be const even though the pointer handed in is not.
    EXPECT_EQ(ComponentCast<const Leaf>(row.component) != nullptr, row.isLeaf);
    EXPECT_EQ(ComponentCast<Other>(row.component) != nullptr, row.isOther);
  }
  // Null in gives null out. The cast gives the bare nullptr a pointer type.
  EXPECT_EQ(ComponentCast<Base>(static_cast<Component*>(nullptr)), nullptr);
}

TEST_F(ComponentTypeTest, LookupsFindDerivedClassesInOrderAndSkipSiblings) {
  GameObject& object = GameObject::Create("object");
  auto* text = object.AddComponent<engine::TextLabel>();
  auto* sprite = object.AddComponent<engine::SpriteRenderer>();
  auto* mesh = object.AddComponent<engine::MeshRenderer>();
  // The label was added before the sprite, so getting the sprite shows that a TextLabel does not
  // count as a Renderer.
  EXPECT_EQ(object.GetComponent<engine::Renderer>(), sprite);  // the first renderer added
  EXPECT_EQ(object.GetComponent<engine::MeshRenderer>(), mesh);
  EXPECT_EQ(object.GetComponent<engine::TextLabel>(), text);
  // The object has no children, so the two are its own sprite and mesh: the search includes the
  // object it starts from.
  EXPECT_EQ(object.GetComponentsInChildren<engine::Renderer>().size(), 2u);
  EXPECT_EQ(world().scenes().FindFirst<engine::MeshRenderer>(), mesh);
  EXPECT_EQ(object.GetComponent<Leaf>(), nullptr);
}

}  // namespace
