// A player from the loaded module, wired up as a host would, and all that comes out of it.
#pragma once

#include "platform/testing/clip.h"
#include "platform/testing/graph_ends.h"
#include "platform/testing/picture_log.h"
#include "platform/testing/runtime_test.h"
#include "ulmex/include/wiring.h"

namespace nalto::ulmex {

// Notes each call in words, as in "error 1004".
template <class Interface>
struct NotingListener : Implements<Interface> {
  Result OnError(uint32_t code) override { return Note("error " + std::to_string(code)); }

  Result Note(const std::string& call) {
    calls.push_back(call);
    // The call is noted first, so a handler that takes the list gets this call too. The handler
    // runs from a copy, since it may replace on_call while it is running.
    if (const auto react = on_call) react(call);
    return Result::Ok;
  }

  std::vector<std::string> calls;
  std::function<void(const std::string&)> on_call;
};

// Remove keeps the player so that Add can attach the same one again, while Release drops it and
// the next Add makes a new one. Derived fixtures supply the node type and the default parameters.
template <class Control, class Listener>
class PlayerTest : public test::RuntimeTest {
 protected:
  static constexpr size_t BytesPerMillisecond = 48 * 4;

  struct Output {
    std::string samples;
    std::vector<std::string> pictures;
    std::vector<double> picture_times;  // The milliseconds of audio pulled before each.
  };

  explicit PlayerTest(std::string_view node_type)
      : RuntimeTest({"graph", "compositor", "delivery", "ulmex"}), node_type_(node_type) {
    EXPECT_OK(sprite_.CreateHostNode("sprite", graph_, screen_->SpriteParameters()));
    screen_->on_picture = [this] {
      // Takes the newest picture and empties the log, so pictures do not pile up in two places.
      output_.pictures.push_back(std::exchange(screen_->pictures, {}).back().pixels);
      // With 19'200 bytes pulled, for example, the picture is put at 19'200 / 192 = 100 ms.
      output_.picture_times.push_back(static_cast<double>(output_.samples.size()) / BytesPerMillisecond);
      if (on_picture_) on_picture_();
    };
  }

  ~PlayerTest() override {
    Release();
    // Work still posted must run here, while the members it may touch are alive.
    RunUntilIdle();
  }

  virtual Ref<IValueBag> Parameters() const = 0;

  void Create() {
    if (!player_) player_ = CreateInstance<Control>(NodeContractId(node_type_));
    player_->SetListener(listener_);
  }

  // Makes the player first, if there is none.
  void Add(IValueBag* parameters = nullptr) {
    Remove();
    Create();
    ASSERT_OK(
        node_.InsertOwnNode(Query<IMediaNode>(player_), graph_, parameters ? Ref(parameters) : Parameters()));
    // The sprite sits at both ends: it lends the player empty pictures through this link and takes
    // them back filled through the next.
    EXPECT_OK(links_[0].Connect(sprite_, nullptr, node_, nullptr));
    EXPECT_OK(links_[1].Connect(node_, MakeBag({{u"name", "vout"}}), sprite_, nullptr));
    EXPECT_OK(links_[2].Connect(node_, MakeBag({{u"name", "aout"}}), speaker_, nullptr));
  }

  void Remove() {
    // The links go first, so the node is no longer connected when it leaves the graph.
    for (PortConnection& link : links_) link.Disconnect();
    node_.Remove();
  }

  void Release() {
    Remove();
    player_ = nullptr;
  }

  // True if audio came.
  bool Pull() {
    const Ref<IMediaFrame> frame = speaker_->Pull();
    if (frame) output_.samples += DataOf(frame);
    return frame;
  }

  // Taking the calls also clears them, so each check sees just what came since the one before.
  std::vector<std::string> Heard() { return std::exchange(listener_->calls, {}); }

  const Ref<Listener> listener_ = MakeRef<Listener>();
  const Ref<test::RecordingGraph> graph_ = MakeRef<test::RecordingGraph>();
  const Ref<test::RecordingSink> speaker_ = MakeRef<test::RecordingSink>();
  Ref<Control> player_;
  ChildNodeRef node_;
  Output output_;  // Since the last start or seek.
  std::function<void()> on_picture_;

 private:
  const std::string_view node_type_;
  const Ref<test::PictureLog> screen_ = MakeRef<test::PictureLog>();
  ChildNodeRef sprite_;
  PortConnection links_[3];
};

}  // namespace nalto::ulmex
