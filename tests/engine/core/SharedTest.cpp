// The engine's shared pointer: who deletes the object and when, base-class owners, and
// assignments that must not lose the object.
#include <gtest/gtest.h>

#include <utility>

#include "engine/core/Shared.h"

namespace {

using engine::MakeShared;
using engine::Shared;

// Counts how often an object of it (or of a class derived from it) was destroyed. The destructor is
// deliberately not virtual: the owners must still destroy a Loud as a Loud.
struct Counted {
  explicit Counted(int* deathCount) : deaths(deathCount) {}
  ~Counted() { ++*deaths; }
  int* deaths;
};
struct Loud : Counted {
  Loud(int* deathCount, int* loudDeathCount) : Counted(deathCount), loudDeaths(loudDeathCount) {}
  ~Loud() { ++*loudDeaths; }
  int* loudDeaths;
};

TEST(SharedTest, TheLastOwnerDeletesTheObjectOnce) {
  int deaths = 0;
  {
    Shared<Counted> a = MakeShared<Counted>(&deaths);
    Shared<Counted> b = a;
    Shared<Counted> c = std::move(b);
    EXPECT_EQ(a.use_count(), 2);
    // NOLINTNEXTLINE(bugprone-use-after-move): a moved-from pointer is empty
    EXPECT_FALSE(b);
    EXPECT_EQ(b.use_count(), 0);
    a.reset();
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(c.use_count(), 1);
    b = c;
    c = nullptr;
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(b.use_count(), 1);
  }
  EXPECT_EQ(deaths, 1);
}

TEST(SharedTest, AnAdoptedObjectIsDeletedOnce) {
  int deaths = 0;
  {
    Shared<Counted> a(new Counted(&deaths));
    EXPECT_EQ(Shared<Counted>(a).use_count(), 2);
    EXPECT_EQ(deaths, 0);
  }
  EXPECT_EQ(deaths, 1);
  EXPECT_FALSE(Shared<Counted>(static_cast<Counted*>(nullptr)));
}

TEST(SharedTest, ABaseOwnerDeletesTheObjectAsItsOwnType) {
  int deaths = 0, loudDeaths = 0;
  Shared<Loud> loud = MakeShared<Loud>(&deaths, &loudDeaths);
  Shared<Counted> base = loud;
  EXPECT_TRUE(base == loud);
  EXPECT_EQ(base.get(), loud.get());
  EXPECT_EQ(base.use_count(), 2);
  loud.reset();
  EXPECT_EQ(loudDeaths, 0);
  Shared<Counted> moved = std::move(base);
  EXPECT_EQ(moved.use_count(), 1);
  moved.reset();
  EXPECT_EQ(loudDeaths, 1);
  EXPECT_EQ(deaths, 1);

  Shared<Counted> adopted(new Loud(&deaths, &loudDeaths));
  adopted.reset();
  EXPECT_EQ(loudDeaths, 2);
}

TEST(SharedTest, AssigningAnOwnerToItselfOrACoOwnerKeepsTheObject) {
  int deaths = 0;
  Shared<Counted> a = MakeShared<Counted>(&deaths);
  Shared<Counted> b = a;
  Shared<Counted>& alias = a;
  a = alias;
  a = b;
  a = std::move(alias);
  EXPECT_EQ(deaths, 0);
  EXPECT_EQ(a.use_count(), 2);
  EXPECT_EQ(a->deaths, &deaths);
  EXPECT_EQ((*b).deaths, &deaths);
}

TEST(SharedTest, EqualityComparesTheObjects) {
  int deaths = 0;
  Shared<Counted> a = MakeShared<Counted>(&deaths);
  Shared<Counted> other = MakeShared<Counted>(&deaths);
  Shared<Counted> empty;
  EXPECT_TRUE(a == Shared<Counted>(a));
  EXPECT_TRUE(a != other);
  EXPECT_TRUE(empty == nullptr);
  EXPECT_TRUE(nullptr != a);
  EXPECT_EQ(empty.get(), nullptr);
}

}  // namespace
