// The AV player's states, as a host drives them.
#include <random>
#include <set>

#include "ulmex/tests/stored/av_player_fixture.h"

namespace nalto::ulmex {
namespace {

using ::testing::AnyOf;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Each test starts with the clip stored, the unreliable service in place and a player in the graph
// that has not been told to play. Tests then steer how much data each stream delivers and when it
// fails.
class AVControl : public AVPlayerTest {
 protected:
  AVControl() {
    clip_.PackStored(Settings().store);
    UseUnreliableService();
    Add();
  }

  // Call this and audio() only once the stream has been opened, since the entry is dereferenced
  // unchecked.
  test::UnreliableStream& video() { return *service_->streams[urns_.video]; }
  test::UnreliableStream& audio() { return *service_->streams[urns_.audio]; }

  // Lets the streams deliver without pulling any audio.
  void Settle() {
    for (int round = 0; round < 5; ++round) {
      // Each portion is worked off before the next arrives, so the player can react in between.
      service_->Deliver(drib_size_);
      RunUntilIdle();
    }
  }

  // Damages the video from its second seek point on.
  void BreakVideo() {
    std::string bytes = Stored(urns_.video);
    // The pattern needs its explicit length because it begins with a zero byte. The three bytes
    // past the one after each start code are overwritten, and the bound of size - 8 keeps that
    // inside the string; a failed find gives npos, which ends the loop too.
    for (size_t at = bytes.size() / 3; (at = bytes.find(std::string("\0\0\1", 3), at)) < bytes.size() - 8;
         at += 4) {
      bytes.replace(at + 4, 3, "\x80\x01\x01");
    }
    Store(urns_.video, bytes);
  }

  const test::Clip clip_{{.seconds = 1.2}};
};

TEST_F(AVControl, NeedsEveryParameterButTheSignatures) {
  // The constructor has already added the player, and the attempts below need it outside a graph.
  Remove();
  const auto node = Query<IMediaNode>(player_);
  const BagEntry required[] = {{u"vurn", "v"},           {u"aurn", "a"},
                               {u"hurn", "h"},           {u"sample_format", "int16"},
                               {u"sample_rate", 48000u}, {u"audio_latency", 0u}};
  for (size_t missing = 0; missing < std::size(required); ++missing) {
    const auto entry = [&](size_t index) {
      // The missing entry is swapped for an unknown key, so each attempt passes six entries and
      // just the one name is lacking.
      return index == missing ? BagEntry{u"other", 0} : required[index];
    };
    EXPECT_EQ(node->AddedToGraph(MakeRef<test::RecordingGraph>(),
                                 MakeBag({entry(0), entry(1), entry(2), entry(3), entry(4), entry(5)})),
              Result::Failure);
    // A failed join leaves the player unable to play.
    EXPECT_EQ(player_->Play(0), Result::Failure);
  }

  const Ref<IValueBag> parameters = Parameters();
  parameters->SetUTF8String(u"vsig", "signed");
  parameters->SetUTF8String(u"hsig", "");
  Add(parameters);
  Play();
  EXPECT_EQ(service_->signatures[urns_.video], "signed");
  EXPECT_EQ(service_->signatures[urns_.header], "");
  // A signature that is not given reaches the service as absent.
  EXPECT_EQ(service_->signatures[urns_.audio], std::nullopt);
}

TEST_F(AVControl, SurvivesASampleRateOfZero) {
  const Ref<IValueBag> parameters = Parameters();
  parameters->SetUint32(u"sample_rate", 0);
  Add(parameters);
  Play();
  Run();
  EXPECT_THAT(Heard(), ElementsAre("playing", "ended"));
}

TEST_F(AVControl, AnswersQueriesAndRefusesWhatItsStateDoesNotAllow) {
  uint64_t time = 0;
  uint32_t number = 0;
  EXPECT_EQ(player_->GetDuration(&time), Result::Failure);
  EXPECT_EQ(player_->Seek(0, &number), Result::Failure);
  EXPECT_OK(player_->Play(0));
  EXPECT_EQ(State(), AVPlayerOpeningId);
  // Seeking is refused before Play and also while the player is still opening, whereas forwarding
  // is already accepted there.
  EXPECT_EQ(player_->Seek(0, &number), Result::Failure);
  EXPECT_EQ(player_->Play(0), Result::Failure);
  EXPECT_OK(player_->ForwardToSyncer(200));
  Run(1);
  EXPECT_EQ(output_.pictures.size(), 6);

  EXPECT_OK(player_->GetDuration(&time));
  EXPECT_EQ(time, 1200);
  EXPECT_OK(player_->GetLastIndexValue(&time));
  // The last seek point lies at 800, well before the end of the clip at 1200.
  EXPECT_EQ(time, 800);
  EXPECT_OK(player_->GetVideoWidth(&number));
  EXPECT_EQ(number, 64);
  EXPECT_OK(player_->GetVideoHeight(&number));
  EXPECT_EQ(number, 48);

  player_->Stop();
  EXPECT_TRUE(service_->AllClosed());
  EXPECT_EQ(player_->GetLastIndexValue(&time), Result::Failure);
  // Stop closes the streams without a call to the listener.
  EXPECT_THAT(Heard(), ElementsAre("playing"));
}

TEST_F(AVControl, TellsOfTriggersByTheirIndex) {
  std::vector<uint64_t> times(300, 99'000);
  times[0] = 900;
  // An index above 255 would come back as 1 if it were cut to a byte. The other times lie far past
  // the end of the clip, and the two that fire do so in order of time, not of index.
  times[257] = 500;
  EXPECT_OK(player_->SetTriggers(times.data(), times.size()));
  Play();
  Run(490);
  EXPECT_THAT(Heard(), ElementsAre("playing"));
  // Together with the 490 before, this reaches 990, past the trigger at 900 but short of the end.
  Run(500);
  EXPECT_THAT(Heard(), ElementsAre("trigger 257 at 500", "trigger 0 at 900"));

  EXPECT_OK(player_->SetTriggers(nullptr, 0));
  // This plays past 500 and 900 again, so a trigger that survived the clearing would be heard.
  Seek(0);
  Run();
  EXPECT_THAT(Heard(), ElementsAre("playing", "ended"));
}

TEST_F(AVControl, ComesToRestInPausedAfterASeekAndPlaysOn) {
  service_->trickles = true;
  // A pause before Play is remembered: the player starts, reports "playing" and then comes to
  // rest.
  player_->Pause();
  Play();
  Settle();
  EXPECT_EQ(State(), AVPlayerPausedId);
  EXPECT_TRUE(video().suspended() && audio().suspended());
  EXPECT_FALSE(Step());

  // A seek lands on the seek point at or before the time asked for, here 400.
  EXPECT_EQ(Seek(500), 400);
  Settle();
  EXPECT_EQ(State(), AVPlayerPausedId);
  EXPECT_THAT(Heard(), ElementsAre("playing", "playing"));

  player_->Resume();
  Run();
  EXPECT_GE(test::WorstPsnr(output_.pictures, clip_.Pictures(), 10), 35);
}

TEST_F(AVControl, PlaysOnWhenResumedWhileAStallInterruptsAPause) {
  service_->trickles = true;
  Play();
  Settle();
  // With plenty of audio in hand, the video is the stream that runs dry.
  audio().Deliver(100'000);
  while (State() == AVPlayerPlayingId) {
    // The pause comes between the video's stall and the poll that notices it.
    Post([&] { player_->Pause(); });
    Step();
    // This takes back the pause of the same turn, so the state stays Playing until a stall gets in
    // between, which ends the loop.
    player_->Resume();
  }
  // Shows that the intended case was reached. The player can get to the end only if it wakes the
  // audio again.
  ASSERT_TRUE(audio().suspended());
  Run();
  EXPECT_EQ(State(), AVPlayerEndedId);
}

TEST_F(AVControl, ReportsTheStatusOfAStreamThatFails) {
  Play();
  // No turn runs between the failure and Run, so the player learns of it by itself. The error
  // closes every stream, yet the player can be started again afterwards.
  video().Fail(7);
  Run();
  EXPECT_THAT(Heard(), ElementsAre("playing", "error 7"));
  EXPECT_TRUE(service_->AllClosed());

  // A seek that comes before the poll finds the failure itself.
  Play();
  audio().Fail(8);
  uint32_t position = 0;
  EXPECT_EQ(player_->Seek(500, &position), Result::Failure);
  EXPECT_THAT(Heard(), ElementsAre("playing", "error 8"));
}

TEST_F(AVControl, GivesUpOnStreamsThatCloseRightAfterEveryOpen) {
  service_->failure_on_open = {{urns_.video, 9}, {urns_.audio, 9}};
  Play(500);
  EXPECT_THAT(Heard(), ElementsAre("error 9"));
  // Reopening is bounded: after five opens in all the player gives up, with a single error to the
  // listener.
  EXPECT_EQ(service_->open_count, 5);
}

// Runs each action from inside each kind of call, twenty cases in all, and checks that the player
// does not override the action once the call returns.
TEST_F(AVControl, LetsWhatAListenerDoesStand) {
  const struct {
    std::string name;
    std::function<void()> act;
    AVPlayerStateId state;  // Unless an error has stopped the player.
  } actions[] = {
      {"stop", [&] { player_->Stop(); }, AVPlayerStoppedId},
      {"seek",
       [&] {
         uint32_t position = 0;
         player_->Seek(0, &position);
       },
       AVPlayerBufferingId},
      {"remove", [&] { Remove(); }, AVPlayerStoppedId},
      {"release", [&] { Release(); }, AVPlayerStoppedId},
  };
  // Two triggers fall due at once, so a stop during the first must also hold back the second.
  const uint64_t trigger_times[] = {100, 100};
  for (const std::string event : {"playing", "rebuffering", "trigger", "ended", "error"}) {
    // The damage to the stored video is not undone, so "error" has to stay last in the list.
    if (event == "error") BreakVideo();
    service_->trickles = event == "rebuffering";
    for (const auto& action : actions) {
      SCOPED_TRACE(action.name + " on " + event);
      // Each case needs a new player, since the action before may have left the old one in another
      // state.
      Release();
      Add();
      player_->SetTriggers(trigger_times, action.name == "seek" ? 1 : 2);
      if (event == "playing") player_->Pause();
      bool acted = false;
      listener_->on_call = [&](const std::string& call) {
        // Acts on the first matching call only. The exchange is reached just when the name
        // matches, so other calls leave acted false.
        if (!call.starts_with(event) || std::exchange(acted, true)) return;
        action.act();
        // Drops what was noted up to the end of the action, so that the check below sees just the
        // calls that came after it.
        Heard();
      };
      player_->Play(0);
      for (int steps = 0; !acted; ++steps) {
        ASSERT_LT(steps, 2000);
        speaker_->Pull();
        // If the pull has already set off the action, no turn may run, or posted work would move
        // the state before it is checked.
        if (!acted) RunOneTurn();
        service_->Deliver(drib_size_);
      }
      // An error has stopped the player before its listener hears of it, so a seek from there
      // cannot start it again.
      EXPECT_EQ(State(), event == "error" ? AVPlayerStoppedId : action.state);
      EXPECT_THAT(Heard(), IsEmpty());
      // The handler refers to locals of this round and must be gone before they are.
      listener_->on_call = nullptr;
      RunUntilIdle();
    }
  }
}

// Calls, stalls and failures in any order, also from inside the listener and the picture sink.
class AVRandomWalk : public AVControl {
 protected:
  size_t Below(size_t limit) { return random_() % limit; }

  void Act() {
    if (!player_) {
      // A new player starts unpaused. Add on an existing player leaves paused_ alone, as the same
      // player goes on.
      paused_ = false;
      return Add();
    }
    uint32_t position = 0;
    // The times run up to 1299, so some lie past the end of the clip.
    const uint64_t times[] = {Below(1300), Below(1300)};
    // The weights add up to 61, so Play is drawn about one time in three, and half of those start
    // at 0. Pause and Resume set paused_ before the call, because the listener may act again
    // during it and a later assignment would overwrite the newer value.
    const std::pair<size_t, std::function<void()>> weighted_actions[] = {
        {20, [&] { player_->Play(Below(2) * times[0]); }},
        {5, [&] { paused_ = true, player_->Pause(); }},
        {12, [&] { paused_ = false, player_->Resume(); }},
        {8, [&] { player_->Seek(times[0], &position); }},
        {4, [&] { player_->SetTriggers(times, 2); }},
        {4, [&] { service_->trickles = Below(2); }},
        {2, [&] { player_->Stop(); }},
        {2, [&] { Add(); }},
        {1, [&] { Remove(); }},
        {1, [&] { Release(); }},
        {2, [&] { FailAStream(); }},
    };
    std::vector<size_t> weights;
    for (const auto& entry : weighted_actions) weights.push_back(entry.first);
    weighted_actions[std::discrete_distribution<size_t>(weights.begin(), weights.end())(random_)].second();
  }

  void FailAStream() {
    const std::string urn = std::array{urns_.video, urns_.audio, urns_.header}[Below(3)];
    // Half the time, and whenever the stream is not there, the failure is set for an open to come
    // instead.
    if (Below(2) || !service_->streams.contains(urn)) {
      service_->failure_on_open[urn] = 7;
    } else {
      service_->streams[urn]->Fail(7);
    }
  }

  // Left alone with a sound service, the player comes to a state that fits what it was told.
  void ExpectToSettle() {
    // The handlers go first, so that nothing acts at random while the player settles.
    listener_->on_call = nullptr;
    on_picture_ = nullptr;
    service_->failure_on_open.clear();
    Settle();
    // Buffering is not accepted: with data arriving and no failure pending, the player must have
    // got past it.
    EXPECT_THAT(State(),
                AnyOf(paused_ ? AVPlayerPausedId : AVPlayerPlayingId, AVPlayerEndedId, AVPlayerStoppedId));
    if (player_) player_->Resume();
    paused_ = false;
    Run();
    // An ended player still holds streams open; only a stopped one has let go of them all.
    EXPECT_EQ(service_->AllClosed(), State() == AVPlayerStoppedId);
  }

  std::mt19937 random_{20'250'115};
  bool paused_ = false;
};

TEST_F(AVRandomWalk, LeavesThePlayerSoundAndNothingBehind) {
  const std::vector<std::string> pictures = clip_.Pictures();
  // The state the player must already be in when the listener hears each call. Triggers are left
  // out, as their check passes in any state.
  const std::map<std::string, AVPlayerStateId> state_during = {{"playing", AVPlayerPlayingId},
                                                               {"rebuffering", AVPlayerBufferingId},
                                                               {"ended", AVPlayerEndedId},
                                                               {"error", AVPlayerStoppedId}};
  std::set<std::string> calls_heard;
  for (int round = 0; round < 150 && !HasFailure(); ++round) {
    SCOPED_TRACE(round);
    listener_->on_call = [&](const std::string& call) {
      const std::string kind = call.substr(0, call.find(' '));
      calls_heard.insert(kind);
      // An unknown kind of call makes at() throw, which fails the test as well.
      EXPECT_TRUE(kind == "trigger" || State() == state_during.at(kind)) << call << " in state " << State();
      EXPECT_TRUE(kind != "error" || service_->AllClosed());
      if (Below(3) == 0) Act();
    };
    on_picture_ = [&] {
      if (Below(10) == 0) Act();
    };
    for (int step = 0; step < 300; ++step) {
      if (Below(8) == 0) Act();
      if (Below(2) == 0) service_->Deliver(Below(1000));
      if (Below(2) == 0) RunOneTurn();
      // Read before the pull, because the pull can show a picture whose handler changes the state.
      // Audio may come only from a player that was playing.
      const bool playing = State() == AVPlayerPlayingId;
      EXPECT_TRUE(!speaker_->Pull() || playing);
    }
    ExpectToSettle();
    output_ = {};
  }
  // The set sorts its names. This guards the walk itself: had it missed a kind of call, the checks
  // above would have proved less.
  EXPECT_THAT(calls_heard, ElementsAre("ended", "error", "playing", "rebuffering", "trigger"));

  // The same player still plays the whole programme.
  if (State() == AVPlayerStoppedId) Add();
  service_->trickles = false;
  // The last round may have left the player playing or ended, so this brings it to a state from
  // which Play is accepted.
  player_->Stop();
  Play();
  Run();
  EXPECT_EQ(output_.pictures.size(), pictures.size());
  EXPECT_GE(test::WorstPsnr(output_.pictures, pictures), 35);
  EXPECT_LE(test::WorstSampleError(output_.samples, clip_.Samples()), 2);

  // Every player there has been held the listener.
  Release();
  RunUntilIdle();
  EXPECT_TRUE(service_->AllClosed());
  listener_->AddRef();
  // After the extra AddRef one reference must be left, that of the fixture. Posted work had to run
  // first, since it might still hold a player.
  EXPECT_EQ(listener_->Release(), 1);
}

}  // namespace
}  // namespace nalto::ulmex
