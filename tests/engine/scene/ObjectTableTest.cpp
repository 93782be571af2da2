// The table of live objects: found by id for as long as they are in it, whatever was taken out
// before or after them.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/scene/ObjectTable.h"
#include "engine/scene/SceneManager.h"
#include "support/WorldFixture.h"

namespace {

using engine::GameObject;
using engine::ObjectId;
using engine::ObjectTable;

class ObjectTableTest : public engine::testing::WorldFixture {
 protected:
  void Add(ObjectId id) { table.Add(std::make_unique<GameObject>(world().scenes(), id, "object")); }
  // The ids of 1..last that the table finds, each found as itself.
  std::vector<ObjectId> Found(ObjectId last) const {
    std::vector<ObjectId> found;
    for (ObjectId id = 1; id <= last; ++id) {
      if (const GameObject* g = table.Find(id)) {
        EXPECT_EQ(g->id(), id);
        found.push_back(id);
      }
    }
    return found;
  }
  ObjectTable table;
};

TEST_F(ObjectTableTest, FindsWhatIsInAndNothingElse) {
  for (ObjectId id : {2, 3, 5, 7, 8, 9}) Add(id);
  EXPECT_EQ(Found(10), (std::vector<ObjectId>{2, 3, 5, 7, 8, 9}));
  // The first, one in the middle, the last, and one that never was.
  for (ObjectId id : {2, 7, 9, 4}) table.Erase(id);
  EXPECT_EQ(Found(10), (std::vector<ObjectId>{3, 5, 8}));
  EXPECT_EQ(table.size(), 3u);
  Add(12);
  EXPECT_TRUE(table.Contains(12));
  table.Clear();
  EXPECT_EQ(Found(12), std::vector<ObjectId>{});
}

}  // namespace
