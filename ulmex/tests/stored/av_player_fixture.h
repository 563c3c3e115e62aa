// An AV player from the loaded module, wired up as a host would, and all that comes out of it.
#pragma once

#include "platform/testing/clip.h"
#include "platform/testing/graph_ends.h"
#include "platform/testing/picture_log.h"
#include "platform/testing/runtime_test.h"
#include "ulmex/include/av_player.h"
#include "ulmex/include/wiring.h"
#include "ulmex/tests/stored/unreliable_service.h"

namespace nalto::ulmex {

class AVPlayerTest : public test::RuntimeTest {
 protected:
  static constexpr size_t BytesPerMillisecond = 48 * 4;

  // Notes each call in words, as in "error 1004".
  struct Listener final : Implements<IAVPlayerListener> {
    Result OnPlaying() override { return Note("playing"); }
    Result OnRebuffering() override { return Note("rebuffering"); }
    Result OnEnded() override { return Note("ended"); }
    Result OnError(uint32_t code) override { return Note("error " + std::to_string(code)); }
    Result OnTrigger(uint32_t index, uint64_t time) override {
      return Note("trigger " + std::to_string(index) + " at " + std::to_string(time));
    }
    Result Note(const std::string& call) {
      calls.push_back(call);
      if (const auto react = on_call) react(call);
      return Result::Ok;
    }

    std::vector<std::string> calls;
    std::function<void(const std::string&)> on_call;
  };

  // What has come out since the last Play or Seek.
  struct Output {
    std::string samples;
    std::vector<std::string> pictures;
    std::vector<double> picture_times;  // The milliseconds of audio pulled before each.
  };

  AVPlayerTest() : RuntimeTest({"graph", "compositor", "delivery", "ulmex"}) {
    EXPECT_OK(sprite_.CreateHostNode("sprite", graph_, screen_->SpriteParameters()));
    screen_->on_picture = [this] {
      output_.pictures.push_back(std::exchange(screen_->pictures, {}).back().pixels);
      output_.picture_times.push_back(static_cast<double>(output_.samples.size()) / BytesPerMillisecond);
      if (on_picture_) on_picture_();
    };
  }

  ~AVPlayerTest() override {
    Release();
    RunUntilIdle();
  }

  // Puts the unreliable service in the place of the real one.
  void UseUnreliableService() {
    service_ = MakeRef<test::UnreliableService>();
    ServiceManager().RegisterService(MossbeakContractId, service_);
  }

  Ref<IValueBag> Parameters() const {
    return MakeBag({{u"vurn", urns_.video},
                    {u"aurn", urns_.audio},
                    {u"hurn", urns_.header},
                    {u"sample_format", "int16"},
                    {u"sample_rate", 48000u},
                    {u"channels", 2u},
                    {u"samples", 512u},
                    {u"audio_latency", 0u}});
  }

  // Makes the player first, if there is none.
  void Add(IValueBag* parameters = nullptr) {
    Remove();
    if (!player_) player_ = CreateInstance<IAVPlayerControl>(NodeContractId("avplayer"));
    player_->SetListener(listener_);
    ASSERT_OK(
        node_.InsertOwnNode(Query<IMediaNode>(player_), graph_, parameters ? Ref(parameters) : Parameters()));
    EXPECT_OK(links_[0].Connect(sprite_, nullptr, node_, nullptr));
    EXPECT_OK(links_[1].Connect(node_, MakeBag({{u"name", "vout"}}), sprite_, nullptr));
    EXPECT_OK(links_[2].Connect(node_, MakeBag({{u"name", "aout"}}), speaker_, nullptr));
  }

  void Remove() {
    for (PortConnection& link : links_) link.Disconnect();
    node_.Remove();
  }

  void Release() {
    Remove();
    player_ = nullptr;
  }

  void Play(uint64_t start = 0) {
    output_ = {};
    EXPECT_OK(player_->Play(start));
    RunUntilIdle();
  }

  uint32_t Seek(uint64_t position) {
    output_ = {};
    uint32_t new_position = 0;
    EXPECT_OK(player_->Seek(position, &new_position));
    return new_position;
  }

  AVPlayerStateId State() const {
    AVPlayerStateId state = AVPlayerStoppedId;
    if (player_) player_->GetState(&state);
    return state;
  }

  // One pull and one turn of the loop. True if audio came.
  bool Step() {
    const Ref<IMediaFrame> frame = speaker_->Pull();
    if (frame) output_.samples += DataOf(frame);
    RunOneTurn();
    return frame;
  }

  // Plays until that much more audio has come, or the player has ended or stopped.
  void Run(size_t milliseconds = 1'000'000) {
    const size_t goal = output_.samples.size() + milliseconds * BytesPerMillisecond;
    for (int steps = 0; output_.samples.size() < goal; ++steps) {
      if (State() == AVPlayerEndedId || State() == AVPlayerStoppedId) return;
      ASSERT_LT(steps, 20'000) << "stuck in state " << State();
      if (!Step() && service_) service_->Deliver(drib_size_);
    }
  }

  std::vector<std::string> Heard() { return std::exchange(listener_->calls, {}); }

  std::string Stored(const std::string& urn) const { return test::ReadFile(Settings().store / urn); }
  void Store(const std::string& urn, std::string_view bytes) {
    test::WriteFile(Settings().store / urn, bytes);
  }

  test::ProgrammeUrns urns_;
  Ref<test::UnreliableService> service_;
  size_t drib_size_ = 333;
  const Ref<Listener> listener_ = MakeRef<Listener>();
  Ref<IAVPlayerControl> player_;
  const Ref<test::RecordingSink> speaker_ = MakeRef<test::RecordingSink>();
  Output output_;
  std::function<void()> on_picture_;

 private:
  const Ref<test::RecordingGraph> graph_ = MakeRef<test::RecordingGraph>();
  const Ref<test::PictureLog> screen_ = MakeRef<test::PictureLog>();
  ChildNodeRef sprite_;
  ChildNodeRef node_;
  PortConnection links_[3];
};

}  // namespace nalto::ulmex
