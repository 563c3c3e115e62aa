/*
 * Tests interface lookup and reference counting with small tile classes. FramedTile adds an
 * interface to Tile by extension, and a counter supplied by each test records destructions, so it
 * must outlive the tiles.
 */
#include "platform/component/implements.h"

#include <thread>

#include "platform/testing/runtime_test.h"

namespace nalto {
namespace {

struct IShape : nsISupports {
  // Each ID below differs from this one in a single group, so a comparison that skipped part of an
  // ID would confuse two interfaces.
  static constexpr InterfaceId<IShape> Iid{"10000000-0000-0000-0000-000000000001"};
};
struct ISquare : IShape {
  static constexpr InterfaceId<ISquare, IShape> Iid{"20000000-0000-0000-0000-000000000001"};
};
struct IColoured : nsISupports {
  static constexpr InterfaceId<IColoured> Iid{"10000000-0000-0000-0000-00000000000a"};
};
struct IFramed : nsISupports {
  static constexpr InterfaceId<IFramed> Iid{"10000000-0000-0001-0000-000000000001"};
};

class Tile : public ImplementsAtomic<ISquare, IColoured> {
 public:
  explicit Tile(int* destructions) : destructions_(destructions) {}
  ~Tile() override {
    // Takes and drops a reference during destruction. If the count could reach zero again here,
    // the tile would be destroyed twice.
    const Ref<IShape> held_while_dying(this);
    ++*destructions_;
  }  // NOLINT(clang-analyzer-cplusplus.NewDelete): it cannot follow the count.

 private:
  int* const destructions_;
};

class FramedTile final : public Extends<Tile, IFramed> {
 public:
  using Extends::Extends;
};

TEST(Implements, AnswersItsInterfacesAndTheirBasesWithOneIdentity) {
  int destructions = 0;
  const auto tile = MakeRef<FramedTile>(&destructions);
  EXPECT_TRUE(Query<IShape>(tile) == static_cast<IShape*>(tile));
  EXPECT_TRUE(Query<IColoured>(tile) == static_cast<IColoured*>(tile));
  EXPECT_TRUE(Query<IFramed>(tile) == static_cast<IFramed*>(tile));
  // Interface pointers of one object may differ, but asking any of them for nsISupports must give
  // the same address.
  EXPECT_TRUE(Query<nsISupports>(Query<IFramed>(tile)) == Query<nsISupports>(Query<IColoured>(tile)));

  // Starts non-null, so the check below proves that a failed query clears it.
  void* answer = &destructions;
  EXPECT_EQ(MakeRef<Tile>(&destructions)->QueryInterface(IFramed::Iid, &answer), Result::NoInterface);
  EXPECT_TRUE(answer == nullptr);
}

TEST(Implements, IsDestroyedOnceWhenTheLastHolderOnAnyThreadLetsGo) {
  int destructions = 0;
  Ref<IColoured> tile = MakeRef<Tile>(&destructions);
  {
    const auto churn = [&] {
      for (int round = 0; round < 100'000; ++round) Query<IShape>(tile);
    };
    // Both threads join at the end of this block, so only the reference in tile remains when the
    // count is checked.
    const std::jthread first(churn), second(churn);
  }
  EXPECT_EQ(destructions, 0);
  tile = nullptr;
  EXPECT_EQ(destructions, 1);
}

}  // namespace
}  // namespace nalto
