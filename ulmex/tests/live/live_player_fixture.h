// The fixture for both live players.
#pragma once

#include "platform/testing/station.h"
#include "ulmex/include/live_player.h"
#include "ulmex/tests/live/scripted_feed.h"
#include "ulmex/tests/player_fixture.h"

namespace nalto::ulmex {

enum class Kind { P2P, Station };

// Found by GoogleTest, which also uses this text for the names of the parameterised tests.
inline void PrintTo(Kind kind, std::ostream* out) { *out << (kind == Kind::P2P ? "P2P" : "Station"); }

// Turns each call into a line of text, so that tests can compare the order and content of all
// calls through Heard.
struct LiveListener final : NotingListener<ILivePlayerListener> {
  Result OnStarted() override { return Note("started"); }
  Result OnMetadata(std::string_view text) override { return Note("metadata " + std::string(text)); }
};

// Runs one player of the given kind, either on a real source set up with Serve or on a feed driven
// by the test. Either has to be in place before Add, because the parameters passed there contain
// the port and the player looks for its source afterwards.
class LivePlayerTest : public PlayerTest<ILivePlayerControl, LiveListener> {
 protected:
  // Beyond the range of a signed 64-bit number and not exact as a double, so an id that is
  // converted on its way to the service would not find its stream.
  static constexpr uint64_t StreamId = 18'000'000'000'000'000'001u;

  explicit LivePlayerTest(Kind kind)
      : PlayerTest(kind == Kind::P2P ? "p2p-live-player" : "elastcp-player"), kind_(kind) {
    EXPECT_OK(runtime_.LoadModule("socket"));
  }

  // The P2P player gets the escape-coded form, in which a reader can find frame boundaries; the
  // station's player gets the plain one.
  std::string Pack(const test::Clip& clip, const std::string& metadata = {}) const {
    return clip.PackLive(kind_ == Kind::P2P ? test::LiveCoding::Escaped : test::LiveCoding::Plain, metadata);
  }

  // Offers the stream for real, from the store or from a station.
  void Serve(const std::string& stream, test::Station::Then then = test::Station::Then::Wait) {
    if (kind_ == Kind::P2P) {
      return test::WriteFile(Settings().store / "live" / std::to_string(StreamId), stream);
    }
    // Lets the player accept the station's certificate. A test for a wrong one has to replace the
    // station after this call.
    test::WriteFile(Settings().ca_file, test::TestCertificates().authority);
    // Replaces an earlier station, whose port is then no longer valid, so the new one is noted for
    // Parameters.
    port_ = station_.emplace(stream, then).port();
  }

  void UseScriptedFeed() {
    feed_ = MakeRef<test::ScriptedFeed>();
    feed_->Install();
  }

  // Has the values for both kinds of player. host_ and port_ are read when this is called, so
  // changing them later does not affect a player already added.
  Ref<IValueBag> Parameters() const override {
    return MakeBag({{u"stream_id", StreamId},
                    {u"surn", host_},
                    {u"sport", port_},
                    {u"sample_format", "int16"},
                    {u"sample_rate", 48000u},
                    {u"channels", 2u},
                    {u"samples", 512u}});
  }

  void Start() {
    // Drops earlier output, so that comparisons begin with the first picture of this start.
    output_ = {};
    EXPECT_OK(player_->Start());
  }

  // Adds and starts the player, and waits until it plays or has failed.
  void Tune() {
    Add();
    Start();
    EXPECT_TRUE(test::WaitFor([this] { return State() != LivePlayerStarting; }));
  }

  // Without a player the state counts as stopped, which lets tests ask also after Release.
  LivePlayerState State() const {
    LivePlayerState state = LivePlayerStopped;
    if (player_) player_->GetState(&state);
    return state;
  }

  // As fast as it goes, with a turn of the loop after each pull.
  void PlayUntilDry() {
    while (Pull()) RunOneTurn();
    RunUntilIdle();
  }

  const Kind kind_;
  std::string host_ = "localhost";
  int32_t port_ = 1;
  std::optional<test::Station> station_;
  // Null until UseScriptedFeed; the tests on real sources leave it so.
  Ref<test::ScriptedFeed> feed_;
};

class BothLivePlayers : public LivePlayerTest, public testing::WithParamInterface<Kind> {
 protected:
  BothLivePlayers() : LivePlayerTest(GetParam()) {}
};

}  // namespace nalto::ulmex
