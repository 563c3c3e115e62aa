// The fixture for the AV player.
#pragma once

#include "ulmex/include/av_player.h"
#include "ulmex/tests/player_fixture.h"
#include "ulmex/tests/stored/unreliable_service.h"

namespace nalto::ulmex {

// Turns each callback into a word, so that a test can compare the whole order of events at once. A
// trigger also carries its numbers, as in "trigger 2 at 1500".
struct AVListener final : NotingListener<IAVPlayerListener> {
  Result OnPlaying() override { return Note("playing"); }
  Result OnRebuffering() override { return Note("rebuffering"); }
  Result OnEnded() override { return Note("ended"); }
  Result OnTrigger(uint32_t index, uint64_t time) override {
    return Note("trigger " + std::to_string(index) + " at " + std::to_string(time));
  }
};

class AVPlayerTest : public PlayerTest<IAVPlayerControl, AVListener> {
 protected:
  AVPlayerTest() : PlayerTest("avplayer") {}

  // Puts the unreliable service in the place of the real one.
  void UseUnreliableService() {
    service_ = MakeRef<test::UnreliableService>();
    ServiceManager().RegisterService(MossbeakContractId, service_);
  }

  // The sound format here must agree with the one the reference decode uses, or samples could not
  // be compared.
  Ref<IValueBag> Parameters() const override {
    return MakeBag({{u"vurn", urns_.video},
                    {u"aurn", urns_.audio},
                    {u"hurn", urns_.header},
                    {u"sample_format", "int16"},
                    {u"sample_rate", 48000u},
                    {u"channels", 2u},
                    {u"samples", 512u},
                    {u"audio_latency", 0u}});
  }

  // Clears the output before starting, so that output_ holds nothing from an earlier play, then
  // lets the work already queued finish.
  void Play(uint64_t start = 0) {
    output_ = {};
    EXPECT_OK(player_->Play(start));
    RunUntilIdle();
  }

  // Returns the position the player reports, which can be earlier than the one asked for. It does
  // not turn the loop; Run does that.
  uint32_t Seek(uint64_t position) {
    output_ = {};
    uint32_t new_position = 0;
    EXPECT_OK(player_->Seek(position, &new_position));
    return new_position;
  }

  // Without a player the state reads as stopped, which also makes Run return at once.
  AVPlayerStateId State() const {
    AVPlayerStateId state = AVPlayerStoppedId;
    if (player_) player_->GetState(&state);
    return state;
  }

  // One pull and one turn of the loop. True if audio came.
  bool Step() {
    const bool pulled = Pull();
    RunOneTurn();
    return pulled;
  }

  // Plays until that much more audio has come, or the player has ended or stopped.
  void Run(size_t milliseconds = 1'000'000) {
    // The goal counts from the audio already there, so successive runs add up: Run(300) and then
    // Run(500) end at about 800 ms. The default is far longer than the test clips and so means to
    // the end.
    const size_t goal = output_.samples.size() + milliseconds * BytesPerMillisecond;
    for (int steps = 0; output_.samples.size() < goal; ++steps) {
      if (State() == AVPlayerEndedId || State() == AVPlayerStoppedId) return;
      // Bounds the turns, so that a player that neither ends nor gives audio fails the test
      // instead of hanging it.
      ASSERT_LT(steps, 20'000) << "stuck in state " << State();
      // With the unreliable service, each stream gets its next bytes only once a pull has come
      // back empty. That starves the player before each delivery.
      if (!Step() && service_) service_->Deliver(drib_size_);
    }
  }

  std::string Stored(const std::string& urn) const { return test::ReadFile(Settings().store / urn); }
  void Store(const std::string& urn, std::string_view bytes) {
    test::WriteFile(Settings().store / urn, bytes);
  }

  test::ProgrammeUrns urns_;
  Ref<test::UnreliableService> service_;
  size_t drib_size_ = 333;
};

}  // namespace nalto::ulmex
