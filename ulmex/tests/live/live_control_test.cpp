// The live players' states, on a feed that the test drives.
#include <map>
#include <random>

#include "ulmex/tests/live/live_player_fixture.h"

namespace nalto::ulmex {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Release returns the count that remains, so the reference taken here is not in the result.
uint32_t ReferenceCount(nsISupports* object) {
  object->AddRef();
  return object->Release();
}

// A stream with the same timing whose H.264 or ADTS frames cannot be decoded, from a third of the way on.
std::string Spoil(std::string stream, bool video) {
  const std::string header = video ? test::FromHex("66 4E 4C 00 07") : test::FromHex("65 4E 4C 00 06");
  // Starting a third of the way in leaves enough intact frames for the player to start before the
  // decoder meets the first bad one.
  for (size_t at = stream.size() / 3; (at = stream.find(header, at)) != std::string::npos; ++at) {
    const auto byte = [&](size_t offset) { return static_cast<uint8_t>(stream[at + offset]); };
    // The two bytes are the payload's size, high byte first: 01 and 2C give 256 + 44 = 300. The
    // payload follows at offset 9.
    const size_t size = byte(7) << 8 | byte(8);
    // A slice that names a missing parameter set; an audio element that has no place in the stream.
    const std::string junk = video ? test::FromHex("00 00 00 00 00 01 41 98 04") : stream.substr(at + 9, 7);
    // The replacement is as long as the payload, so the sizes and offsets of the container stay
    // true and only the decoder notices. A video payload of 300 bytes becomes 9 bytes of junk and
    // 291 of filler; one shorter than the junk is left alone.
    if (size >= junk.size()) stream.replace(at + 9, size, junk + std::string(size - junk.size(), '\x5A'));
  }
  return stream;
}

TEST_P(BothLivePlayers, NeedTheirParametersAndAGraph) {
  Create();
  const auto node = Query<IMediaNode>(player_);
  const auto source = [&](std::string_view name) {
    Ref<ISourcePort> port;
    return node->GetSource(MakeBag({{u"name", name}}), port.Out());
  };
  // No parameters at all, then bags that lack the sample format, the port and the host. The last
  // two also lack a stream id, so each bag is incomplete for both kinds of player.
  for (const Ref<IValueBag>& incomplete :
       {Ref<IValueBag>(), MakeBag({{u"stream_id", 1}, {u"surn", "a"}, {u"sport", 1}}),
        MakeBag({{u"sample_format", "int16"}, {u"surn", "a"}}),
        MakeBag({{u"sample_format", "int16"}, {u"sport", 1}})}) {
    EXPECT_EQ(node->AddedToGraph(graph_, incomplete), Result::Failure);
    EXPECT_EQ(source("aout"), Result::Failure);
    EXPECT_EQ(player_->Start(), Result::Failure);
  }
  ASSERT_OK(node_.InsertOwnNode(node, graph_, Parameters()));
  EXPECT_OK(source("aout"));
  // Port names are matched by case.
  EXPECT_EQ(source("AOUT"), Result::Failure);
  EXPECT_THAT(Heard(), IsEmpty());
}

TEST_P(BothLivePlayers, StartAboveTheirMinimumSpanAndTreatAGapEachInItsOwnWay) {
  const std::string stream = Pack(test::Clip({.seconds = 5}));
  // Cuts by share of the bytes, which only approximates time. Both ends are rounded down in the
  // same way, so part(0, 0.6) and part(0.6, 1.6) join without losing or repeating a byte.
  const auto part = [&](double from, double to) {
    const size_t begin = stream.size() * from / 5;
    return stream.substr(begin, static_cast<size_t>(stream.size() * to / 5) - begin);
  };
  // The first delivery stays 0.4 s below the minimum and the second goes 0.6 s above it: 0.6 and
  // 1.6 s for P2P, 3.6 and 4.6 s for a station.
  const double minimum = kind_ == Kind::P2P ? 1 : 4;
  UseScriptedFeed();
  Add();
  Start();
  feed_->Send(part(0, minimum - 0.4));
  RunUntilIdle();
  EXPECT_EQ(State(), LivePlayerStarting);
  feed_->Send(part(minimum - 0.4, minimum + 0.6));
  EXPECT_THAT(Heard(), IsEmpty()) << "not from inside the delivery";
  PlayUntilDry();
  // Running dry is an error for the station's player and ends it, while the P2P player waits for
  // more.
  if (kind_ == Kind::Station) {
    EXPECT_THAT(Heard(), ElementsAre("started", "error 21"));
    return;
  }

  // After a reset the half frame in hand must not be joined to what follows.
  feed_->Send("", MossbeakStreamReset);
  output_ = {};
  // The new part begins at an arbitrary byte. The empty error output shows that the player looked
  // for a frame boundary instead of passing the fragment to a decoder.
  EXPECT_EQ(test::StandardErrorOf([&] { feed_->Send(part(2.5, 5)); }), "");
  PlayUntilDry();
  // 2.5 seconds hold about 62 pictures, but those before the first seek point cannot be shown.
  EXPECT_GE(output_.pictures.size(), 40u);
  feed_->Break(7);
  RunUntilIdle();
  EXPECT_THAT(Heard(), ElementsAre("started", "error 7"));
}

TEST_P(BothLivePlayers, ReportADecodersFailureOnceAndThenStartAfresh) {
  const test::Clip clip({.seconds = 5});
  const std::string stream = Pack(clip, "News");
  UseScriptedFeed();
  Add();
  // Runs on the same player each time, without removing it, so a failed decoder must be replaced
  // by the next Start. Pulling is needed because decoding advances with the demand for output.
  const auto play = [&](const std::string& bytes) {
    Start();
    feed_->Send(bytes);
    RunUntilIdle();
    while (output_.samples.size() < 4000 * BytesPerMillisecond && Pull()) continue;
    RunUntilIdle();
    return Heard();
  };
  // The good first third explains why "started" and the metadata come before the error, which must
  // be reported just once although many bad frames follow.
  EXPECT_THAT(play(Spoil(stream, true)), ElementsAre("started", "metadata News", "error 1006"));
  EXPECT_THAT(play(Spoil(stream, false)), ElementsAre("started", testing::StartsWith("error 102")));
  EXPECT_THAT(play(stream), ElementsAre("started"));
  EXPECT_GE(test::WorstPsnr(output_.pictures, clip.Pictures()), 35);
  EXPECT_LE(test::WorstSampleError(output_.samples, clip.Samples()), 2);
}

// Does to a player whatever a host may do, also from inside its calls, and keeps a model of its state.
class LivePlayerAbuse : public BothLivePlayers {
 protected:
  bool Chance(uint32_t one_in) { return random_() % one_in == 0; }

  // Five of the eight choices end what is playing, and two of those start again at once; the other
  // three just try to start, whatever the state.
  void Control() {
    switch (random_() % 8) {
      case 0:
        if (player_) player_->Stop();
        expected_ = LivePlayerStopped;
        return;
      case 1:
        expected_ = LivePlayerStopped;
        return Remove();
      case 2:
        expected_ = LivePlayerStopped;
        return Release();
      case 3:
        expected_ = LivePlayerStopped;
        Add();
        return TryToStart();
      case 4:
        if (player_) player_->Stop();
        expected_ = LivePlayerStopped;
        return TryToStart();
      default:
        return TryToStart();
    }
  }

  void TryToStart() {
    if (!node_) Add();
    // Starting a player that is not stopped must fail and leave it as it was, so the model does
    // not change.
    if (expected_ != LivePlayerStopped) {
      EXPECT_EQ(player_->Start(), Result::Failure);
      return;
    }
    // The model changes first, so that a call made from within Start would be checked against the
    // new state.
    expected_ = LivePlayerStarting;
    // A refusing feed does not make Start fail: the refusal arrives later as an "error" call, and
    // Hear then moves the model to stopped.
    feed_->refuses = Chance(10);
    unsent_ = streams_[random_() % streams_.size()];
    Start();
  }

  // Sends a random piece of what is left. One time in 25 the feed breaks instead, and otherwise
  // one piece in 25 is dropped: it is taken off unsent_ all the same, which leaves a gap in the
  // stream.
  void Deliver() {
    const size_t size = std::min<size_t>(unsent_.size(), random_() % streams_[0].size());
    if (Chance(25)) return feed_->Break(7);
    if (!Chance(25)) feed_->Send(unsent_.substr(0, size), Chance(25) ? MossbeakStreamReset : MossbeakNoData);
    unsent_.remove_prefix(size);
  }

  // Holds each call against the model: none may come to a stopped player, "started" comes only
  // while starting, and an error means that the player has stopped already. One call in three then
  // uses the player from inside the call.
  void Hear(const std::string& call) {
    const std::string kind = call.substr(0, call.find(' '));
    EXPECT_NE(expected_, LivePlayerStopped) << call;
    if (kind == "started") {
      EXPECT_EQ(expected_, LivePlayerStarting);
      expected_ = LivePlayerPlaying;
    }
    if (kind == "error") expected_ = LivePlayerStopped;
    CheckState();
    if (Chance(3)) {
      // Codes such as 1006 count as decoder failures; 1005, which a bad port gives, and short
      // codes such as 7 count as plain errors.
      ++interruptions_[call.starts_with("error 10") && call != "error 1005" ? "decoder failure" : kind];
      Control();
    }
  }

  void CheckState() {
    EXPECT_EQ(State(), expected_);
    // A stopped player must have closed the feed and withdrawn its callback or observer.
    EXPECT_FALSE(expected_ == LivePlayerStopped && (feed_->is_open() || feed_->is_watched()));
  }

  // With a stopped player, 8 of 16 choices go to Control, so that the run does not idle. Otherwise
  // the shares are 1 for Control, 6 for Deliver, 4 for a turn of the loop and 5 for pulling.
  void Step() {
    const uint32_t choice = random_() % 16;
    if (choice == 0 || (choice < 8 && expected_ == LivePlayerStopped)) return Control();
    if (choice < 7) return Deliver();
    if (choice < 11) return RunOneTurn();
    // Noted before pulling, because a picture may call Control and change the state in the middle
    // of the loop. A player that was stopped at the outset must give nothing.
    const bool stopped = expected_ == LivePlayerStopped;
    for (uint32_t pulls = random_() % 150; pulls > 0 && Pull(); --pulls) EXPECT_FALSE(stopped);
  }

  // The fixed seed gives the same sequence of choices in each run, so a failing step can be found
  // again.
  std::mt19937 random_{20'070'501};
  LivePlayerState expected_ = LivePlayerStopped;
  std::vector<std::string> streams_;
  // A view into one of the streams_, which must therefore not change while the steps run.
  std::string_view unsent_;
  std::map<std::string, int> interruptions_;
};

TEST_P(LivePlayerAbuse, LeavesThePlayerSoundAndNothingBehind) {
  const test::Clip clip({.seconds = 6, .width = 32, .height = 32});
  streams_ = {Pack(clip, "one"), Pack(clip, "two"), Spoil(Pack(clip), true), Spoil(Pack(clip), false)};
  UseScriptedFeed();
  // Counted before a player exists but after the feed is installed, so that a difference at the
  // end can only come from what players left behind.
  const uint32_t graph_references = ReferenceCount(graph_);
  const uint32_t feed_references = ReferenceCount(static_cast<IMediaNode*>(feed_.get()));
  listener_->on_call = [this](const std::string& call) { Hear(call); };
  on_picture_ = [this] {
    EXPECT_NE(expected_, LivePlayerStopped);
    if (!Chance(150)) return;
    ++interruptions_["picture"];
    Control();
  };
  test::StandardErrorOf([this] {
    for (int step = 0; step < 4000 && !HasFailure(); ++step) {
      SCOPED_TRACE(step);
      Step();
      CheckState();
    }
  });
  // Shows that the random run did reach each kind of call often enough to interfere from inside
  // it. If a change of seed or odds breaks this, the run has become too tame.
  for (const char* call : {"started", "error", "decoder failure", "metadata", "picture"}) {
    EXPECT_GE(interruptions_[call], 3) << call;
  }

  // From here on nothing interferes: after all that abuse the same player has to play an intact
  // stream perfectly.
  listener_->on_call = nullptr;
  on_picture_ = nullptr;
  feed_->refuses = false;
  if (!node_) Add();
  player_->Stop();
  Start();
  feed_->Send(streams_[0]);
  PlayUntilDry();
  // 6 seconds at 25 pictures a second are 150, less the 3 that the decoder may keep back at the
  // end.
  EXPECT_GE(output_.pictures.size(), 147u);
  EXPECT_GE(test::WorstPsnr(output_.pictures, clip.Pictures()), 35);
  EXPECT_LE(test::WorstSampleError(output_.samples, clip.Samples()), 2);

  Release();
  // Work still waiting in the loop may hold references, so it has to finish before they are
  // counted.
  RunUntilIdle();
  EXPECT_EQ(ReferenceCount(listener_), 1u);
  EXPECT_EQ(ReferenceCount(graph_), graph_references);
  EXPECT_EQ(ReferenceCount(static_cast<IMediaNode*>(feed_.get())), feed_references);
}

INSTANTIATE_TEST_SUITE_P(Each, LivePlayerAbuse, testing::Values(Kind::P2P, Kind::Station),
                         testing::PrintToStringParamName());

}  // namespace
}  // namespace nalto::ulmex
