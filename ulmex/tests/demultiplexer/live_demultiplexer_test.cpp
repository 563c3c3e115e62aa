#include "platform/testing/graph_ends.h"
#include "platform/testing/runtime_test.h"
#include "ulmex/include/wiring.h"
#include "ulmex/src/nodes/live/live_demultiplexer_node.h"
#include "ulmex/src/nodes/live/throttled_source.h"

namespace nalto::ulmex {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::string BigEndian(uint64_t value, int size) {
  std::string bytes;
  while (size-- > 0) bytes += static_cast<char>(value >> 8 * size);
  return bytes;
}

std::string Frame(int type, const std::string& payload) {
  return "NL" + BigEndian(type, 2) + BigEndian(payload.size(), 4) + payload;
}

constexpr int SeekPoint = 0x80, Restricted = 0x40;

std::string Mux(const std::string& entries) { return Frame(1, entries); }
std::string Clock(int64_t time) { return '\0' + Frame(3, BigEndian(time, 8)); }
std::string Audio(const std::string& data) { return '\x65' + Frame(6, data); }
std::string Video(const std::string& data, int flags = 0) {
  return '\x66' + Frame(7, BigEndian(flags << 8, 2) + data);
}
std::string Text(const std::string& text, int type = 1) {
  return '\x68' + Frame(11, BigEndian(type, 1) + text);
}

// A seek point with audio.
std::string Start(int64_t time) { return Mux(Clock(time) + Audio("a") + Video("v", SeekPoint)); }

class Listener final : public Implements<ILiveDemuxObserver> {
 public:
  Result OnReady() override { return Hear("ready"); }
  Result OnDeserializationError() override { return Hear("error"); }
  Result OnUnderrun() override { return Hear("underrun"); }
  Result OnOverflow() override { return Hear("overflow"); }
  Result OnMetadata(std::string_view text, uint16_t type) override {
    return Hear(std::string(text) + " " + std::to_string(type));
  }

  std::vector<std::string> heard;
  std::function<void()> on_call;

 private:
  Result Hear(std::string call) {
    heard.push_back(std::move(call));
    if (on_call) on_call();
    return Result::Ok;
  }
};

class LiveDemultiplexer : public testing::Test {
 protected:
  LiveDemultiplexer() { Create(); }

  void Create() {
    node_ = MakeRef<LiveDemultiplexerNode>(100, 10'000);
    node_->AddedToGraph(nullptr, nullptr);
    node_->SetListener(listener_);
    EXPECT_OK(video_link_.Connect(node_, MakeBag({{u"name", "h264"}}), video_, nullptr));
  }

  void Feed(const std::string& bytes, size_t chunk_size = 1 << 30) {
    for (size_t offset = 0; offset < bytes.size(); offset += chunk_size) {
      node_->ConsumeFrame(test::MakeFrame(bytes.substr(offset, chunk_size)));
    }
  }

  // The audio of all pulls up to the first that fails.
  std::string PullAll() {
    std::string audio;
    for (Ref<IMediaFrame> frame; Succeeded(node_->ProduceFrame(frame.Out()));) audio += DataOf(frame);
    return audio;
  }

  std::string TakeVideo() {
    std::string video;
    for (IMediaFrame* frame : std::exchange(video_->frames, {})) video += DataOf(frame);
    return video;
  }

  std::vector<std::string> TakeHeard() { return std::exchange(listener_->heard, {}); }

  const Ref<Listener> listener_ = MakeRef<Listener>();
  const Ref<test::RecordingSink> video_ = MakeRef<test::RecordingSink>();
  Ref<LiveDemultiplexerNode> node_;
  PortConnection video_link_;
};

TEST_F(LiveDemultiplexer, PlaysFromTheFirstSeekPointHoweverTheInputIsCut) {
  const std::string stream = Mux(Clock(-500) + Audio("x") + Video("X")) +
                             Mux(Clock(0) + Video("A", SeekPoint)) +
                             Mux(Clock(10) + Audio("a") + Text("news")) + Mux(Video("B") + Text("news")) +
                             Mux(Clock(101) + Audio("b") + Video("C") + Text("film", 2));
  for (size_t chunk_size = 1; chunk_size <= stream.size(); ++chunk_size) {
    Create();
    Feed(stream, chunk_size);
    EXPECT_EQ(TakeVideo(), "");
    EXPECT_EQ(PullAll(), "ab");
    EXPECT_EQ(TakeVideo(), "ABC");
    ASSERT_THAT(TakeHeard(), ElementsAre("ready", "news 1", "film 2", "underrun")) << chunk_size;
  }
}

TEST_F(LiveDemultiplexer, FlowsAboveTheMinimumSpanAndRefillsWithoutANewSeekPoint) {
  Feed(Mux(Clock(-500) + Audio("x")) + Start(0) + Start(100));
  EXPECT_EQ(PullAll(), "");
  EXPECT_THAT(TakeHeard(), IsEmpty());
  Feed(Start(101) + Start(102), 1);
  EXPECT_EQ(PullAll() + PullAll(), "aaaa");
  EXPECT_THAT(TakeHeard(), ElementsAre("ready", "underrun"));

  Feed(Mux(Clock(200) + Audio("b")) + Mux(Clock(301) + Audio("c")));
  EXPECT_EQ(PullAll(), "bc");
}

TEST_F(LiveDemultiplexer, OverflowsAboveTheMaximumSpanOfAnyTwoClocks) {
  const struct {
    int64_t first, second;
    std::vector<std::string> heard;
  } cases[] = {{0, 10'000, {"ready"}},
               {0, 10'001, {"overflow"}},
               {INT64_MIN, INT64_MAX, {"overflow"}},
               {INT64_MAX, INT64_MIN + 200, {}}};
  for (const auto& [first, second, heard] : cases) {
    Create();
    Feed(Start(first) + Start(second));
    EXPECT_EQ(TakeHeard(), heard) << first << " to " << second;
  }
}

TEST_F(LiveDemultiplexer, BoundsTheQueueOfAStreamWithoutClocks) {
  const auto mebibyte = test::MakeFrame(Mux(Audio("x") + Video(std::string(1 << 20, 'v'), SeekPoint)));
  for (int count = 0; count < 255; ++count) node_->ConsumeFrame(mebibyte);
  EXPECT_THAT(TakeHeard(), IsEmpty());
  node_->ConsumeFrame(mebibyte);
  EXPECT_THAT(TakeHeard(), ElementsAre("overflow"));
  Feed(Start(0) + Start(101));
  EXPECT_EQ(PullAll(), "aa");
}

// Reading the incomplete frame anew for each chunk would copy half a terabyte, and never end in time.
TEST_F(LiveDemultiplexer, ThrottlesItsSourceOnlyWhileItFlowsWithPlentyQueued) {
  struct Source final : Implements<OutputPort, IThrottledSource> {
    Result Throttle(bool on) override { return Answer(&throttled, on); }
    bool throttled = false;
  };
  const auto source = MakeRef<Source>();
  node_->ConnectSource(source);
  Feed(Start(0) + Mux(Clock(1) + Audio(std::string(9 << 20, 'a'))));
  EXPECT_FALSE(source->throttled);
  Feed(Start(101));
  EXPECT_TRUE(source->throttled);
  node_->ResetReader(false);
  EXPECT_FALSE(source->throttled);
}

TEST_F(LiveDemultiplexer, TakesAHugeFrameInSmallChunks) {
  const std::string picture(32 << 20, 'v');
  Feed(Mux(Clock(0) + Video(picture, SeekPoint)) + Mux(Clock(101) + Audio("a")), 1024);
  EXPECT_EQ(PullAll(), "a");
  EXPECT_TRUE(TakeVideo() == picture);
}

TEST_F(LiveDemultiplexer, DropsUnreadableInputButKeepsItsQueue) {
  std::string wrong_size = Start(1);
  wrong_size[5] = '\x7F';
  const struct {
    std::string input, message;
  } cases[] = {{"no frame at all", "Invalid header magic.\n"},
               {Frame(3, "12345678"), "deserialization error. frame is of type 3, but we expected 1.\n"},
               {wrong_size + Start(2), "Invalid header magic.\n"}};
  for (const auto& bad : cases) {
    Create();
    Feed(Start(0) + Start(101));
    const auto feed_until_noticed = [&] {
      for (const char byte : bad.input) {
        if (node_->IsFlowing()) Feed({byte});
      }
    };
    EXPECT_EQ(test::StandardErrorOf(feed_until_noticed), bad.message);
    EXPECT_EQ(PullAll(), "");
    Feed(Start(102));
    EXPECT_EQ(PullAll(), "aaa");
    EXPECT_THAT(TakeHeard(), ElementsAre("ready", "error", "ready", "underrun"));
  }
}

TEST_F(LiveDemultiplexer, IgnoresAnEntryOfTheWrongTypeAndMarksABreakInTheVideo) {
  EXPECT_EQ(test::StandardErrorOf([&] {
              Feed(Start(0) + Mux('\x65' + Frame(2, "x") + Video("w", Restricted)) + Start(101));
              EXPECT_EQ(PullAll(), "aa");
            }),
            "frame in track 101 is not of expected type 6, but of type 2.\n");
  ASSERT_EQ(video_->frames.size(), 3);
  EXPECT_NE(StreamInfoOf(video_->frames[0]), StreamInfoOf(video_->frames[1]));
  EXPECT_EQ(StreamInfoOf(video_->frames[1]), StreamInfoOf(video_->frames[2]));
}

TEST_F(LiveDemultiplexer, OffersOneVideoPortAtATime) {
  Ref<ISourcePort> port;
  EXPECT_EQ(node_->GetSource(MakeBag({{u"name", "h264"}}), port.Out()), Result::Failure);
  video_link_.Disconnect();
  EXPECT_OK(node_->GetSource(MakeBag({{u"name", "h264"}}), port.Out()));
}

TEST_F(LiveDemultiplexer, GivesNothingMoreOfAMomentOnceItIsResetAndReleasedFromInsideAPull) {
  for (const bool from_video : {true, false}) {
    Create();
    Feed(Mux(Clock(0) + Audio("a") + Video("v", SeekPoint) + Text("news")) + Start(101));
    TakeHeard();
    std::function<void()>& hook = from_video ? video_->on_frame : listener_->on_call;
    hook = [&] {
      node_->ResetReader(true);
      video_link_.Disconnect();
      node_ = nullptr;
    };
    EXPECT_EQ(PullAll(), "");
    EXPECT_EQ(TakeHeard().size(), from_video ? 0 : 1);
    hook = nullptr;
  }
}

}  // namespace
}  // namespace nalto::ulmex
