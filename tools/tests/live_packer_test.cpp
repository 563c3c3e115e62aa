/*
 * Packs short clips as live streams and takes the result apart again to compare it with the clip.
 * ReadMoments parses the plain form and TrackOf picks one track's frame out of a moment, which
 * lets the first test check order, clocks and content. The second test undoes the escaping by hand
 * and expects the plain form back, with one marker for each moment.
 */
#include <gmock/gmock.h>

#include "platform/testing/clip.h"
#include "ulmex/src/framing/mux_frame.h"
#include "ulmex/src/framing/payload_frames.h"
#include "ulmex/tests/framing/string_stream.h"

namespace nalto::pack {
namespace {

using namespace ulmex;
using test::Clip;
using test::LiveCoding;

// Any result but StreamOk ends the list, an error just as the end of the text.
std::vector<StreamFramePtr> ReadMoments(const std::string& plain) {
  StringStream stream(plain);
  std::vector<StreamFramePtr> moments;
  for (StreamFramePtr moment; readFrame(stream, moment) == StreamOk;) moments.push_back(moment);
  return moments;
}

// Null if the track is absent or its frame is of another class; a moment that is no MuxFrame
// throws, as that cast is to a reference.
template <class Frame>
const Frame* TrackOf(const StreamFramePtr& moment, LiveTrack track) {
  return dynamic_cast<const Frame*>(dynamic_cast<const MuxFrame&>(*moment).getTrack(track).get());
}

TEST(LivePacker, InterleavesBothStreamsWholeByTheirClocksBehindASeekPoint) {
  // Without B-frames the audio's priming comes before the first picture; with them the video leads.
  for (const int b_frames : {0, 2}) {
    const Clip clip({.seconds = 1, .b_frames = b_frames});
    const auto moments = ReadMoments(clip.PackLive(LiveCoding::Plain, "News"));
    ASSERT_TRUE(TrackOf<H264Frame>(moments.at(0), H264Track));

    std::string video, audio;
    std::vector<int64_t> clocks;
    int pictures = 0, audio_frames = 0;
    for (const StreamFramePtr& moment : moments) {
      clocks.push_back(TrackOf<ClockFrame>(moment, ClockTrack)->timestamp());
      if (const auto* sound = TrackOf<AdtsFrame>(moment, AdtsTrack)) {
        audio += sound->payload();
        ++audio_frames;
      }
      if (const auto* unit = TrackOf<H264Frame>(moment, H264Track)) {
        const auto* metadata = TrackOf<MetadataFrame>(moment, MetadataTrack);
        EXPECT_EQ(unit->seekpoint(), pictures % 10 == 0);
        EXPECT_EQ(metadata && metadata->text() == "News" && metadata->metadataType() == 1, unit->seekpoint());
        // Without B-frames, picture 10 is due at 400 ms; after 20 audio frames the sound stands at
        // 19 * 1024 / 48 = 405.3 ms, which is near enough.
        EXPECT_NEAR((pictures - b_frames) * 40, std::max(audio_frames - 1, 0) * 1024 / 48.0,
                    pictures < 2 ? 80 : 22);
        video += unit->data();
        ++pictures;
      }
    }
    EXPECT_EQ(video, clip.VideoStream());
    EXPECT_EQ(audio, clip.AudioStream());
    EXPECT_TRUE(std::is_sorted(clocks.begin(), clocks.end()));
    EXPECT_EQ(clocks.front(), 0);
    EXPECT_NEAR(clocks.back(), 1'000'000, 80'000);
  }
}

TEST(LivePacker, MarksEveryFrameAndEscapesThePattern) {
  const Clip clip({.seconds = 0.2});
  const std::string coded = clip.PackLive(LiveCoding::Escaped, "afafrica afr");
  EXPECT_THAT(coded, testing::HasSubstr("afafroica afroafriNL"));

  std::string decoded;
  size_t markers = 0;
  for (size_t index = 0; index < coded.size();) {
    const bool marker = coded.compare(index, 6, "afriNL") == 0;
    const bool escape = coded.compare(index, 4, "afro") == 0;
    markers += marker;
    // An escape keeps "afr" and drops the "o", so "afroica" becomes "africa". A marker loses only
    // "afri"; its "NL" is copied as data in the next rounds.
    if (!marker) decoded.append(coded, index, escape ? 3 : 1);
    index += marker || escape ? 4 : 1;
  }
  EXPECT_EQ(decoded, clip.PackLive(LiveCoding::Plain, "afafrica afr"));
  EXPECT_EQ(markers, ReadMoments(decoded).size());
}

}  // namespace
}  // namespace nalto::pack
