#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "support/WorldFixture.h"

namespace {

using namespace engine;

const Color kRed{1.f, 0.f, 0.f, 1.f};
const Color kBlue{0.f, 0.f, 1.f, 1.f};

class MaterialTest : public engine::testing::WorldFixture {
 protected:
  MeshRenderer& MakeRenderer(const Mesh& mesh, engine::Shared<Material> material,
                             const Vec3& position = Vec3(0.f)) {
    GameObject& g = GameObject::Create("piece");
    g.transform().SetPosition(position);
    return *g.AddComponent<MeshRenderer>(mesh, std::move(material));
  }
  const Mesh tile = Mesh::RoundedTile({3.f, 0.2f, 3.f}, 0.3f);
};

TEST_F(MaterialTest, SharedMaterialRecoloursEveryUserUntilOneTakesItsOwnCopy) {
  auto red = Material::Create("red", kRed);
  MeshRenderer& a = MakeRenderer(tile, red);
  MeshRenderer& b = MakeRenderer(tile, red);

  red->SetColor(kBlue);
  EXPECT_EQ(a.sharedMaterial()->color(), kBlue);
  EXPECT_EQ(b.sharedMaterial()->color(), kBlue);

  // The bot fades its own body: the first material() call copies, later calls return that copy.
  const engine::Shared<Material> own = a.material();
  EXPECT_NE(own, red);
  EXPECT_EQ(own->color(), kBlue);
  EXPECT_EQ(a.material(), own);
  EXPECT_EQ(a.sharedMaterial(), own) << "the copy is what the renderer now draws with";
  own->SetColor(kBlue.WithAlpha(0.1f));
  red->SetColor(kRed);
  EXPECT_EQ(a.sharedMaterial()->color(), kBlue.WithAlpha(0.1f))
      << "no longer follows the shared one";
  EXPECT_EQ(b.sharedMaterial()->color(), kRed) << "the others still follow it";
  EXPECT_EQ(b.sharedMaterial(), red);

  // Giving a shared material back drops the copy; the next material() call copies afresh.
  a.SetSharedMaterial(red);
  EXPECT_FALSE(a.hasOwnMaterial());
  EXPECT_NE(a.material(), own);

  // No material at all ("set to none"): material() still gives something to write to.
  b.SetSharedMaterial(nullptr);
  EXPECT_FALSE(b.isDrawn());
  EXPECT_EQ(b.material()->color(), Color::White());
}

TEST_F(MaterialTest, APreparedCopyIsRefilledInPlaceFromWhateverTheSharedMaterialIsThen) {
  // A mark that turns red on its own and gets the palette material back, run after run.
  auto palette = Material::Create("palette", kBlue);
  MeshRenderer& mark = MakeRenderer(tile, palette);
  mark.PrepareOwnMaterial();
  EXPECT_EQ(mark.sharedMaterial(), palette) << "drawn with the shared one until material()";
  EXPECT_FALSE(mark.hasOwnMaterial());

  palette->SetColor(kRed);
  palette->SetFloat("_Glow", 0.5f);
  Material* const copy = mark.material().get();
  EXPECT_NE(copy, palette.get());
  EXPECT_EQ(copy->name(), "palette (Instance)");
  EXPECT_EQ(copy->color(), kRed) << "the values of the moment it is taken, not of the build";
  EXPECT_FLOAT_EQ(copy->GetFloat("_Glow"), 0.5f);
  copy->SetColor(kBlue.WithAlpha(0.2f));

  // Back to the palette, which changed meanwhile; the next copy is the same object, refilled.
  mark.SetSharedMaterial(palette);
  palette->SetColor(kBlue);
  const auto version = copy->version();
  EXPECT_EQ(mark.material().get(), copy);
  EXPECT_EQ(copy->color(), kBlue);
  EXPECT_EQ(copy->name(), "palette (Instance)");
  EXPECT_GT(copy->version(), version) << "the renderer uploads it again";
  EXPECT_EQ(palette->color(), kBlue) << "the palette material is left alone";

  // From another shared material, the copy takes that one's values.
  auto other = Material::Create("other", kRed);
  other->SetTransparent(true);
  mark.SetSharedMaterial(other);
  EXPECT_EQ(mark.material().get(), copy);
  EXPECT_EQ(copy->name(), "other (Instance)");
  EXPECT_TRUE(copy->transparent());
  EXPECT_FLOAT_EQ(copy->GetFloat("_Glow"), 0.f) << "no property left over from the palette";
}

TEST_F(MaterialTest, PropertiesAndVersionTrackEveryRealChange) {
  auto text = Material::Create("text");
  EXPECT_FALSE(text->HasProperty("_OutlineColor"));
  EXPECT_EQ(text->GetColor("_OutlineColor"), Color::Clear());
  const auto v0 = text->version();

  text->SetColor("_OutlineColor", kRed);
  EXPECT_TRUE(text->HasProperty("_OutlineColor"));
  EXPECT_EQ(text->GetColor("_OutlineColor"), kRed);
  const auto v1 = text->version();
  EXPECT_GT(v1, v0);
  text->SetColor("_OutlineColor", kRed);  // a tween writing the same value each frame
  text->SetColor(Color::White());
  EXPECT_EQ(text->version(), v1) << "unchanged values must not trigger a re-upload";

  text->SetColor("_Color", kBlue);  // the main colour under its property name
  EXPECT_EQ(text->color(), kBlue);
  text->SetFloat("_OutlineWidth", 0.2f);
  text->SetMainTextureOffset({0.f, -0.5f});
  text->SetEnableInstancing(true);
  EXPECT_EQ(text->version(), v1 + 4);

  const auto copy = text->Clone();
  EXPECT_NE(copy->id(), text->id());
  EXPECT_EQ(copy->name(), "text (Instance)");
  EXPECT_EQ(copy->GetColor("_OutlineColor"), kRed);
  EXPECT_FLOAT_EQ(copy->GetFloat("_OutlineWidth"), 0.2f);
  EXPECT_EQ(copy->mainTextureOffset(), Vec2(0.f, -0.5f));
  EXPECT_TRUE(copy->enableInstancing());
  copy->SetColor("_OutlineColor", kBlue);
  EXPECT_EQ(text->GetColor("_OutlineColor"), kRed);
}

TEST(BoundsTest, WorldBoxOfARotatedScaledShapeEnclosesItsCorners) {
  // A 2 x 1 x 4 box turned 90 degrees about y and doubled: 8 wide in x, 2 high, 4 deep.
  const Mat4 m = glm::scale(glm::rotate(glm::translate(Mat4(1.f), Vec3(1.f, 2.f, 3.f)),
                                        glm::radians(90.f), Vec3(0.f, 1.f, 0.f)),
                            Vec3(2.f));
  const Bounds world = Mesh::Box({2.f, 1.f, 4.f}).localBounds().Transformed(m);
  EXPECT_NEAR(world.center.x, 1.f, 1e-5f);
  EXPECT_NEAR(world.center.z, 3.f, 1e-5f);
  EXPECT_NEAR(world.size().x, 8.f, 1e-5f);
  EXPECT_NEAR(world.size().y, 2.f, 1e-5f);
  EXPECT_NEAR(world.size().z, 4.f, 1e-5f);
}

}  // namespace
