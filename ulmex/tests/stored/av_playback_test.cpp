// What the AV player shows and sounds, against what the ffmpeg program decodes.
#include "ulmex/tests/stored/av_player_fixture.h"
#include "ulmex/tests/stored/header_editing.h"

namespace nalto::ulmex {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

// Compares what the player puts out with a reference decode of the same clip. header_ is the
// test's own copy of the index, so the expected first picture and audio offset are found without
// asking the player.
class AVPlayback : public AVPlayerTest {
 protected:
  void Pack(const test::ClipOptions& options = {}) {
    clip_.emplace(options);
    clip_->PackStored(Settings().store);
    header_.emplace(Stored(urns_.header), urns_);
    pictures_ = clip_->Pictures();
    // The index counts audio in samples of this rate. For HE-AAC that is 24000, half the 48000 Hz
    // at which the player puts sound out, so times worked out with the output rate would be wrong
    // by a factor of two.
    adts_rate_ = options.he_aac ? 24000 : options.sample_rate;
    Add();
  }

  // Cuts the stored audio at an index entry's offset and has ffmpeg decode the rest to the format
  // Parameters() asks of the player: 48 kHz, stereo, 16 bits.
  std::string ReferenceSamplesFrom(uint32_t offset) {
    test::WriteFile(folder_ / "rest.aac", Stored(urns_.audio).substr(offset));
    return test::RunFfmpeg({"-i", folder_ / "rest.aac", "-ar", "48000", "-ac", "2", "-f", "s16le", "-"});
  }

  // Expects output to begin at the last entry at or before the position, not at the position
  // itself. A position past the end therefore stands for the last entry.
  void ExpectContentFrom(uint64_t position) {
    const auto entry = header_->Find(position);
    EXPECT_GE(test::WorstPsnr(output_.pictures, pictures_, entry.picture), 35);
    EXPECT_LE(test::WorstSampleError(output_.samples, ReferenceSamplesFrom(entry.audio_offset)), 2);
  }

  // Checks sound against pictures. With audio_sample 19200 at 48000 Hz the sound starts at 400 ms;
  // a picture shown 80 ms later should be number 12, due at 12 * 40 = 480 ms. The tolerance of 60
  // ms is one and a half pictures.
  void ExpectInStepFrom(uint64_t position) {
    const auto entry = header_->Find(position);
    const double audio_start = 1000.0 * entry.audio_sample / adts_rate_;
    for (size_t count = 0; count < output_.pictures.size(); ++count) {
      EXPECT_NEAR(audio_start + output_.picture_times[count], 40.0 * (entry.picture + count), 60) << count;
    }
  }

  std::optional<test::Clip> clip_;
  std::optional<test::EditableHeader> header_;
  std::vector<std::string> pictures_;
  uint32_t adts_rate_ = 0;
};

TEST_F(AVPlayback, PlaysEveryHeaderVersionToTheLastPicture) {
  Pack();
  for (const int version : {1, 2, 3}) {
    SCOPED_TRACE(version);
    // This rewrites the stored files but leaves header_ as Pack read it, so all three versions are
    // held to the same entries.
    clip_->PackStored(Settings().store, version);
    Play();
    Run();
    EXPECT_THAT(Heard(), ElementsAre("playing", "ended"));
    ExpectContentFrom(0);
    ExpectInStepFrom(0);
    EXPECT_EQ(output_.pictures.size(), 50);
    // 50 pictures of 40 ms last 2000 ms, and the sound must cover them.
    EXPECT_GE(output_.samples.size() / BytesPerMillisecond, 2000);
    player_->Stop();
  }
}

// The first picture's number plus the count shown must make 50, so pictures still held back for
// reordering when the video ends have to come out too. The seeks start from the ended state, which
// is why each round is heard as a new "playing" and "ended".
TEST_F(AVPlayback, ShowsEveryPictureWhetherOrNotTheVideoStatesHowDeeplyItReorders) {
  for (const bool states_reorder_depth : {true, false}) {
    SCOPED_TRACE(states_reorder_depth);
    Pack({.b_frames = 3, .states_reorder_depth = states_reorder_depth});
    for (const uint64_t position : {0, 1200, 400}) {
      SCOPED_TRACE(position);
      if (position == 0) {
        Play();
      } else {
        EXPECT_EQ(Seek(position), position);
      }
      Run();
      EXPECT_EQ(header_->Find(position).picture + output_.pictures.size(), 50);
      ExpectContentFrom(position);
    }
    EXPECT_THAT(Heard(), ElementsAre("playing", "ended", "playing", "ended", "playing", "ended"));
    player_->Stop();
  }
}

TEST_F(AVPlayback, LosesOnlyWhatTheDecoderHoldsWhenTheVideoHasNoEndMark) {
  Pack();
  const std::string video = Stored(urns_.video);
  // Cuts the end mark, the last four bytes. Up to three of the 50 pictures may then stay in the
  // decoder, and the sound must last as long as the other 47.
  Store(urns_.video, video.substr(0, video.size() - 4));
  Play();
  Run();
  ExpectContentFrom(0);
  EXPECT_GE(output_.pictures.size(), 47);
  EXPECT_GE(output_.samples.size() / BytesPerMillisecond, 47 * 40);
}

TEST_F(AVPlayback, StaysInStepFromAStartPositionAndAfterSeeks) {
  for (const test::ClipOptions& options : {test::ClipOptions{}, {.sample_rate = 44100}, {.he_aac = true}}) {
    SCOPED_TRACE(options.he_aac ? 0 : options.sample_rate);
    Pack(options);
    // Puts 3000 copies of 20 bytes, 60,000 in all, before the index. The edit changes header_
    // itself, so the expectations below search the same index as the player.
    Store(urns_.header, header_->RepeatFirstEntry(3000).bytes());
    Play(900);
    Run(300);
    ExpectContentFrom(900);
    ExpectInStepFrom(900);

    // Each position is paired with the time of the entry it must land on: 399 falls back to 0,
    // while 400 is met exactly. The third position would become 5 if cut to 32 bits and land on
    // entry 0 instead of the last one.
    const std::pair<uint64_t, uint32_t> seeks[] = {
        {1200, 1200}, {399, 0}, {(1ull << 32) + 5, 1600}, {400, 400}};
    for (const auto& [position, entry_time] : seeks) {
      SCOPED_TRACE(position);
      EXPECT_EQ(Seek(position), entry_time);
      Run(500);
      EXPECT_GE(output_.pictures.size(), 10);
      ExpectContentFrom(position);
      ExpectInStepFrom(position);
    }
    // The one "ended" belongs to the seek that lands on 1600: 400 ms are left there, less than the
    // 500 ms that Run asks for. The seek to 400 then starts play again.
    EXPECT_THAT(Heard(), ElementsAre("playing", "playing", "playing", "playing", "ended", "playing"));
  }
}

// Run brings more bytes only after a pull that gave no audio, so the player runs dry again and
// again. Content and picture count must still match an undisturbed play.
TEST_F(AVPlayback, RebuffersThroughDribsAndStallsAndLosesNothing) {
  Pack();
  Store(urns_.header, header_->RepeatFirstEntry(500).bytes());
  UseUnreliableService();
  service_->trickles = true;
  for (const uint64_t start : {0, 500}) {
    SCOPED_TRACE(start);
    Play(start);
    Run();
    const auto heard = Heard();
    EXPECT_THAT(heard, Contains("rebuffering").Times(::testing::Gt(10)));
    EXPECT_EQ(heard.back(), "ended");
    ExpectContentFrom(start);
    EXPECT_EQ(header_->Find(start).picture + output_.pictures.size(), 50);
    player_->Stop();
  }
}

TEST_F(AVPlayback, FollowsTheIndexOverAGapInTheAudio) {
  Pack();
  // Moves the audio of the second and later entries 24,000 samples on, which is 500 ms at 48 kHz.
  // After 1000 ms of sound the position is thus 1500 ms, and 1500 / 40 gives about 37 pictures.
  Store(urns_.header, header_->DelayAudio(1, 24'000).bytes());
  Play();
  Run(1000);
  uint32_t position = 0;
  player_->GetPosition(&position);
  EXPECT_NEAR(position, 1500, 25);
  EXPECT_NEAR(output_.pictures.size(), 37, 1);
}

TEST_F(AVPlayback, TimesPicturesByTheHeadersRateAndTheLatency) {
  Pack();
  const struct {
    uint32_t numerator, denominator, latency;
    size_t pictures_in_a_second;
  } cases[] = {{10, 1, 0, 10}, {125'000'000, 5'000'000, 0, 25}, {25, 1, 400, 15}, {0, 1, 0, 1}, {0, 0, 0, 1}};
  for (const auto& [numerator, denominator, latency, pictures_in_a_second] : cases) {
    Store(urns_.header, header_->SetPictureRate(numerator, denominator).bytes());
    const Ref<IValueBag> parameters = Parameters();
    parameters->SetUint32(u"audio_latency", latency);
    Add(parameters);
    Play();
    Run(1000);
    EXPECT_EQ(output_.pictures.size(), pictures_in_a_second) << numerator << "/" << denominator;
  }

  // A zero denominator has no expected picture count; play must merely reach its end.
  Store(urns_.header, header_->SetPictureRate(25, 0).bytes());
  Add();
  Play();
  Run();
  EXPECT_EQ(Heard().back(), "ended");
}

TEST_F(AVPlayback, EndsInOneErrorForAFaultyProgramme) {
  Pack();
  // A copy, because RemoveIndex below shortens header_ itself and the last cases need the whole
  // header again.
  const std::string sound = header_->bytes();
  const auto changed = [&](const std::string& urn) {
    return std::string(sound).replace(sound.find(urn), 1, "x");
  };
  // A header naming another URN than the player was given has its own error for video and for
  // audio. A header one byte too short or too long counts as unreadable, as does one whose length
  // is right but whose index is empty.
  const std::pair<std::string, std::string> cases[] = {
      {changed(urns_.video), "error 1001"},
      {changed(urns_.audio), "error 1002"},
      {"", "error 1004"},
      {sound.substr(0, 30), "error 1004"},
      {sound.substr(0, sound.size() - 1), "error 1004"},
      {sound + "x", "error 1004"},
      {"no header at all", "error 1004"},
      {header_->RemoveIndex().bytes(), "error 1004"},
  };
  const auto expect_error = [&](const std::string& error) {
    for (const uint64_t start : {0, 900}) {
      Play(start);
      EXPECT_THAT(Heard(), ElementsAre(error)) << "from " << start;
      EXPECT_EQ(State(), AVPlayerStoppedId);
    }
  };
  for (const auto& [header, error] : cases) {
    Store(urns_.header, header);
    expect_error(error);
  }

  Store(urns_.header, sound);
  // Removed files are not put back, so by the second round two are missing, and still a single
  // error may be heard.
  for (const std::string& urn : {urns_.audio, urns_.video, urns_.header}) {
    remove(Settings().store / urn);
    expect_error("error " + std::to_string(MossbeakNotFound));
  }
}

}  // namespace
}  // namespace nalto::ulmex
