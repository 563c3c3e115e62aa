/*
 * Checks the sprite node, which lends out picture frames and shows the ones pushed back to it on a
 * compositor. Present makes that round trip: allocate, fill, push. One compositor here is a fake
 * that exposes the raw surface and can withhold its container or sprite, and the other is a
 * picture log that records what reaches the screen. The tests cover copying, stacking order,
 * failed joins, port limits and lending from two threads.
 */
#include "ulmex/include/sprite.h"

#include <thread>

#include "platform/testing/graph_ends.h"
#include "platform/testing/picture_log.h"
#include "platform/testing/runtime_test.h"
#include "ulmex/include/picture_frame.h"
#include "ulmex/include/wiring.h"

namespace nalto::ulmex {
namespace {

// A compositor that can fall short at each step, and whose surface has a gap after each row.
class PaddedCompositor final : public Implements<ICompositor, ISpriteContainer, ICompositorSprite> {
 public:
  Result GetSpriteContainer(ISpriteContainer** out) override {
    // With the flag off this hands out null, which the node has to treat as a failure to join.
    return Ref(has_container ? this : nullptr).CopyTo(out);
  }
  Result CreateSprite(std::string_view name, int32_t, int32_t, uint32_t, int32_t z_order, uint8_t,
                      ICompositorSprite** out) override {
    created = std::string(name) + '@' + std::to_string(z_order);
    return Ref(has_sprite ? this : nullptr).CopyTo(out);
  }
  Result Activate() override { return Result::Ok; }
  Result LockSurface(uint32_t width, uint32_t height, uint8_t** pixels, uint32_t* pitch) override {
    *pitch = width * BytesPerPixel + 2;
    // Each lock refills the surface with dots, so a byte the node leaves alone stays visible, the
    // two-byte gap after each row included.
    surface.assign(*pitch * height, '.');
    return Answer(pixels, reinterpret_cast<uint8_t*>(surface.data()));
  }
  Result UnlockSurface() override { return Result::Ok; }

  Ref<IValueBag> Parameters() {
    // The cast picks one of the several interface bases, the one the node is to find under this
    // key.
    return MakeBag(
        {{u"compositor", static_cast<ICompositor*>(this)}, {u"spritename", "tv"}, {u"zplace", -3}});
  }

  bool has_container = true;
  bool has_sprite = true;
  std::string created;
  std::string surface;
};

class Sprite : public test::RuntimeTest {
 protected:
  Sprite() : RuntimeTest({"compositor", "ulmex"}) {}

  // Borrows a picture from the node, fills it and pushes it back.
  static void Present(IMediaNode* node, uint32_t width, std::string_view pixels) {
    Ref<IMediaFrame> frame;
    // Sixteen bytes at four a pixel and a width of 2 give a height of 2.
    const uint32_t height = pixels.size() / BytesPerPixel / width;
    ASSERT_OK(Query<IAllocatingSource>(node)->AllocateFrame(0, width, height, frame.Out()));
    uint32_t stride = 0;
    uint8_t* buffer = nullptr;
    ASSERT_OK(Query<IPictureFrame>(frame)->LockBuffer(&stride, &buffer));
    // The pixels go in as one run without regard to the stride, so the lent buffer must have no
    // gaps between rows.
    std::ranges::copy(pixels, buffer);
    EXPECT_OK(Query<ISinkPort>(node)->ConsumeFrame(frame));
  }

  const Ref<test::PictureLog> log_ = MakeRef<test::PictureLog>();
  ChildNodeRef node_;
};

TEST_F(Sprite, CopiesRowByRowAndClearsTheWholeSurface) {
  const auto compositor = MakeRef<PaddedCompositor>();
  ASSERT_OK(node_.CreateHostNode("sprite", nullptr, compositor->Parameters()));
  EXPECT_EQ(compositor->created, "tv@-3");
  Present(node_, 2, "aaaabbbbccccdddd");
  // A frame that holds no picture is accepted and leaves the surface as it was.
  EXPECT_OK(Query<ISinkPort>(node_.get())->ConsumeFrame(test::MakeFrame("no picture")));
  // The pitch is 2 * 4 + 2 = 10. Copying the picture as one block would have put "cc" into the
  // first gap.
  EXPECT_EQ(compositor->surface, "aaaabbbb..ccccdddd..");

  EXPECT_OK(Query<ISpriteControl>(node_.get())->Clear());
  // Clearing covers all 20 bytes, gaps too.
  EXPECT_EQ(compositor->surface, std::string(20, '\0'));
}

TEST_F(Sprite, JoinsNoGraphWithoutASprite) {
  const auto no_container = MakeRef<PaddedCompositor>();
  no_container->has_container = false;
  const auto no_sprite = MakeRef<PaddedCompositor>();
  no_sprite->has_sprite = false;
  for (const auto& parameters :
       {Ref<IValueBag>(), MakeBag(), no_container->Parameters(), no_sprite->Parameters()}) {
    const auto node = CreateInstance<IMediaNode>(NodeContractId("sprite"));
    EXPECT_EQ(node->AddedToGraph(nullptr, parameters), Result::Failure);
    // A node that failed to join still lends frames and accepts them back.
    Present(node, 1, "aaaa");
  }
}

TEST_F(Sprite, TheScreenFollowsTheUppermostSpriteUntilItIsRemoved) {
  const auto parameters = log_->SpriteParameters();
  parameters->SetInt32(u"zplace", 5);
  ASSERT_OK(node_.CreateHostNode("sprite", nullptr, parameters));
  // The same bag serves both nodes, so the first must have taken its zplace when it was created.
  parameters->SetInt32(u"zplace", 4);
  ChildNodeRef lower;
  ASSERT_OK(lower.CreateHostNode("sprite", nullptr, parameters));

  EXPECT_OK(Query<ISpriteControl>(node_.get())->Clear());
  // The upper sprite has shown nothing yet but already hides this one, so "xxxx" is missing from
  // the log.
  Present(lower, 1, "xxxx");
  Present(node_, 1, "aaaa");
  // The node is removed and released from inside its push.
  log_->on_picture = [&] { node_.Remove(); };
  Present(node_, 2, "bbbbcccc");
  Present(lower, 1, "ddddeeee");

  using testing::FieldsAre;
  EXPECT_THAT(log_->pictures, testing::ElementsAre(FieldsAre(1, 1, "aaaa"), FieldsAre(2, 1, "bbbbcccc"),
                                                   FieldsAre(1, 2, "ddddeeee")));
}

TEST_F(Sprite, EachPortTakesOnePeer) {
  ASSERT_OK(node_.CreateHostNode("sprite", nullptr, log_->SpriteParameters()));
  PortConnection input, allocator, second;
  ASSERT_OK(input.Connect(MakeRef<test::QueueSource>(), nullptr, node_, nullptr));
  ASSERT_OK(allocator.Connect(node_, nullptr, MakeRef<test::RecordingSink>(), nullptr));
  // The first output link is still in place, so another sink is refused; the next line tries the
  // same with a second source on the input.
  EXPECT_EQ(second.Connect(node_, nullptr, MakeRef<test::RecordingSink>(), nullptr), Result::Failure);
  EXPECT_EQ(Query<ISinkPort>(node_.get())->ConnectSource(MakeRef<test::QueueSource>()), Result::Failure);
}

TEST_F(Sprite, LendsVideoFramesToSeveralThreadsAndRefusesWhatItCannotMake) {
  ASSERT_OK(node_.CreateHostNode("sprite", nullptr, log_->SpriteParameters()));
  const auto borrow = [this] {
    Ref<IMediaFrame> frame;
    for (int round = 0; round < 20'000; ++round) {
      ASSERT_OK(Query<IAllocatingSource>(node_.get())->AllocateFrame(0, 2, 3, frame.Out()));
    }
    EXPECT_EQ(DataOf(frame).size(), 24);
    EXPECT_EQ(Lookup<std::string>(StreamInfoOf(frame), u"type"), "video");
  };
  std::jthread other(borrow);
  borrow();
  // Both threads must be done before the count is read, or a frame still on loan could disturb it.
  other.join();
  // AddRef returns the new count: one for node_ and one for this call. After 40'000 loans, more
  // would mean that a frame had kept the node.
  EXPECT_EQ(node_->AddRef(), 2);
  node_->Release();

  Ref<IMediaFrame> frame;
  const auto allocator = Query<IAllocatingSource>(node_.get());
  EXPECT_EQ(allocator->AllocateFrame(1, 2, 3, frame.Out()), Result::Failure);
  // This asks for 2^32 pixels, a count that wraps to zero in 32 bits, so a size computed that
  // narrowly would look small enough to grant.
  EXPECT_EQ(allocator->AllocateFrame(0, 0x10000, 0x10000, frame.Out()), Result::OutOfMemory);
  EXPECT_FALSE(frame);
}

}  // namespace
}  // namespace nalto::ulmex
