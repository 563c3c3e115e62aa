// A live player from the loaded module, wired up as a host would, and all that comes out of it.
#pragma once

#include "platform/testing/clip.h"
#include "platform/testing/graph_ends.h"
#include "platform/testing/picture_log.h"
#include "platform/testing/runtime_test.h"
#include "platform/testing/station.h"
#include "ulmex/include/live_player.h"
#include "ulmex/include/wiring.h"
#include "ulmex/tests/live/scripted_feed.h"

namespace nalto::ulmex {

enum class Kind { P2P, Station };

inline void PrintTo(Kind kind, std::ostream* out) { *out << (kind == Kind::P2P ? "P2P" : "Station"); }

class LivePlayerTest : public test::RuntimeTest {
 protected:
  static constexpr size_t BytesPerMillisecond = 48 * 4;
  static constexpr uint64_t StreamId = 18'000'000'000'000'000'001u;

  // Notes each call in words, as in "error 21".
  struct Listener final : Implements<ILivePlayerListener> {
    Result OnStarted() override { return Note("started"); }
    Result OnError(uint32_t code) override { return Note("error " + std::to_string(code)); }
    Result OnMetadata(std::string_view text) override { return Note("metadata " + std::string(text)); }
    Result Note(const std::string& call) {
      calls.push_back(call);
      if (const auto react = on_call) react(call);
      return Result::Ok;
    }

    std::vector<std::string> calls;
    std::function<void(const std::string&)> on_call;
  };

  // What has come out since the last Start.
  struct Output {
    std::string samples;
    std::vector<std::string> pictures;
    std::vector<double> picture_times;  // The milliseconds of audio pulled before each.
  };

  explicit LivePlayerTest(Kind kind)
      : RuntimeTest({"graph", "socket", "compositor", "delivery", "ulmex"}), kind_(kind) {
    EXPECT_OK(sprite_.CreateHostNode("sprite", graph_, screen_->SpriteParameters()));
    screen_->on_picture = [this] {
      output_.pictures.push_back(std::exchange(screen_->pictures, {}).back().pixels);
      output_.picture_times.push_back(static_cast<double>(output_.samples.size()) / BytesPerMillisecond);
      if (on_picture_) on_picture_();
    };
  }

  ~LivePlayerTest() override {
    Release();
    RunUntilIdle();
  }

  std::string Pack(const test::Clip& clip, const std::string& metadata = {}) const {
    return clip.PackLive(kind_ == Kind::P2P ? test::LiveCoding::Escaped : test::LiveCoding::Plain, metadata);
  }

  // Offers the stream for real, from the store or from a station.
  void Serve(const std::string& stream, test::Station::Then then = test::Station::Then::Wait) {
    if (kind_ == Kind::P2P)
      return test::WriteFile(Settings().store / "live" / std::to_string(StreamId), stream);
    test::WriteFile(Settings().ca_file, test::TestCertificates().authority);
    port_ = station_.emplace(stream, then).port();
  }

  void UseScriptedFeed() {
    feed_ = MakeRef<test::ScriptedFeed>();
    feed_->Install();
  }

  Ref<IValueBag> Parameters() const {
    return MakeBag({{u"stream_id", StreamId},
                    {u"surn", host_},
                    {u"sport", port_},
                    {u"sample_format", "int16"},
                    {u"sample_rate", 48000u},
                    {u"channels", 2u},
                    {u"samples", 512u}});
  }

  void Create() {
    player_ = CreateInstance<ILivePlayerControl>(
        NodeContractId(kind_ == Kind::P2P ? "p2p-live-player" : "elastcp-player"));
    player_->SetListener(listener_);
  }

  // Makes the player first, if there is none.
  void Add() {
    Remove();
    if (!player_) Create();
    ASSERT_OK(node_.InsertOwnNode(Query<IMediaNode>(player_), graph_, Parameters()));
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

  void Start() {
    output_ = {};
    EXPECT_OK(player_->Start());
  }

  // Adds and starts the player, and waits until it plays or has failed.
  void Tune() {
    Add();
    Start();
    EXPECT_TRUE(test::WaitFor([this] { return State() != LivePlayerStarting; }));
  }

  LivePlayerState State() const {
    LivePlayerState state = LivePlayerStopped;
    if (player_) player_->GetState(&state);
    return state;
  }

  // One pull. True if audio came.
  bool Pull() {
    const Ref<IMediaFrame> frame = speaker_->Pull();
    if (frame) output_.samples += DataOf(frame);
    return frame;
  }

  // As fast as it goes, with a turn of the loop after each pull.
  void PlayUntilDry() {
    while (Pull()) RunOneTurn();
    RunUntilIdle();
  }

  std::vector<std::string> Heard() { return std::exchange(listener_->calls, {}); }

  const Kind kind_;
  std::string host_ = "localhost";
  int32_t port_ = 1;
  std::optional<test::Station> station_;
  Ref<test::ScriptedFeed> feed_;

  Output output_;
  std::function<void()> on_picture_;
  const Ref<Listener> listener_ = MakeRef<Listener>();
  const Ref<test::RecordingGraph> graph_ = MakeRef<test::RecordingGraph>();
  const Ref<test::PictureLog> screen_ = MakeRef<test::PictureLog>();
  const Ref<test::RecordingSink> speaker_ = MakeRef<test::RecordingSink>();
  Ref<ILivePlayerControl> player_;
  ChildNodeRef sprite_;
  ChildNodeRef node_;
  PortConnection links_[3];
};

class BothLivePlayers : public LivePlayerTest, public testing::WithParamInterface<Kind> {
 protected:
  BothLivePlayers() : LivePlayerTest(GetParam()) {}
};

}  // namespace nalto::ulmex
