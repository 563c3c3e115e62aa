/*
 * Packs clips into a store of a video, an audio and a header file, and checks these byte by byte
 * or by decoding them. Pack reads the index back from the header, and DecodeFrom plays a stream
 * from an entry's offset, so that the tests can compare what a seek would yield with the clip
 * itself. The last test runs the program and expects each refusal to leave the store untouched.
 */
#include <gmock/gmock.h>

#include "platform/testing/clip.h"
#include "platform/testing/program.h"

namespace nalto::pack {
namespace {

using test::Clip;
using test::FromHex;
using test::ReadFile;
using testing::HasSubstr;

struct Entry {
  uint32_t time, audio_sample, audio_offset, picture, video_offset;
};

class StoredPacker : public testing::Test {
 protected:
  std::vector<Entry> Pack(const Clip& clip) {
    clip.PackStored(store_.path(), 3, {"v", "a", "h"});
    const std::string header = ReadFile(store_ / "h");
    // The entries follow 8 bytes of "hdx", version and length, 6 of names, 16 of duration and
    // rate, and 6 more. This holds only for version 3 and names of one letter each.
    size_t offset = 36;
    const auto field = [&] {
      uint32_t value = 0;
      for (int count = 0; count < 4; ++count) value = value << 8 | static_cast<uint8_t>(header.at(offset++));
      return value;
    };
    // Braces evaluate their elements from left to right, so the five calls fill the members in the
    // order of the file.
    std::vector<Entry> index;
    while (offset < header.size()) index.push_back({field(), field(), field(), field(), field()});
    return index;
  }

  // What ffmpeg makes of a stream from an offset on.
  std::string DecodeFrom(const char* stream, size_t offset, const char* format,
                         std::vector<std::string> output) {
    test::WriteFile(store_ / "rest", ReadFile(store_ / stream).substr(offset));
    // ffmpeg applies options to the file named after them, so the input's must precede the
    // caller's, which belong to the output.
    output.insert(output.begin(), {"-f", format, "-i", store_ / "rest"});
    output.emplace_back("-");
    return test::RunFfmpeg(output);
  }

  const test::TempFolder store_;
};

TEST_F(StoredPacker, WritesEachVersionOfTheHeader) {
  const Clip clip({.seconds = 0.2, .picture_rate = "30000/1001"});
  const std::string names = FromHex("00 01 61  00 02 76 76");
  const std::string extra_fields(4, '\0');
  const std::string duration = FromHex("00 00 03 E8  00 00 00 C8");
  const std::string wide_rate = FromHex("00 00 75 30  00 00 03 E9");
  // The last 20 bytes are a single entry of zeros. The length in each header counts the whole
  // file: for version 3 that is 8 + 7 + 8 + 8 + 26 = 57, or 0x39. Version 2 has 4 extra bytes, and
  // version 1 also has them but stores the rate in 4 bytes instead of 8.
  const std::string rest(4 + 2 + 20, '\0');
  const std::string headers[] = {
      "hdx" + FromHex("01 00 00 00 39") + names + extra_fields + duration + FromHex("75 30  03 E9") + rest,
      "hdx" + FromHex("02 00 00 00 3D") + names + extra_fields + duration + wide_rate + rest,
      "hdx" + FromHex("03 00 00 00 39") + names + duration + wide_rate + rest};
  for (int version = 1; version <= 3; ++version) {
    clip.PackStored(store_.path(), version, {"vv", "a", "h"});
    EXPECT_EQ(ReadFile(store_ / "h"), headers[version - 1]);
  }
}

TEST_F(StoredPacker, CopiesTheSameStreamsOutOfEachContainer) {
  for (const char* container : {"mp4", "mkv", "flv", "ts"}) {
    SCOPED_TRACE(container);
    const Clip clip({.seconds = 0.6, .container = container});
    const std::vector<Entry> index = Pack(clip);
    EXPECT_EQ(ReadFile(store_ / "v"), clip.VideoStream() + FromHex("00 00 01 0B"));
    EXPECT_EQ(ReadFile(store_ / "a"), clip.AudioStream());
    // Picture 10 is shown at 400 ms, which is sample 19200 at 48 kHz; the audio frame that holds
    // it is number 18, as 19200 / 1024 = 18.75.
    EXPECT_THAT(index, testing::ElementsAre(testing::FieldsAre(0, 0, 0, 0, 0),
                                            testing::FieldsAre(400, 18 * 1024, testing::_, 10, testing::_)));
  }
}

TEST_F(StoredPacker, AnEntryLeadsToItsPictureAndItsSampleAlsoInAnOpenGroupOfPictures) {
  const Clip clip({.seconds = 1,
                   .seek_point_interval = 11,
                   .sample_rate = 44100,
                   .ffmpeg_options = {"-x264-params", "open-gop=1"}});
  const Entry entry = Pack(clip).at(1);
  EXPECT_EQ(entry.picture, 11);
  EXPECT_EQ(entry.time, 440);
  // The division rounds down to the start of a frame: sample 19404 lies in frame 18, which starts
  // at 18432.
  EXPECT_EQ(entry.audio_sample, 440 * 44100 / 1000 / 1024 * 1024);

  const auto pictures =
      test::SplitPictures(DecodeFrom("v", entry.video_offset, "h264",
                                     {"-fps_mode", "passthrough", "-pix_fmt", "bgra", "-f", "rawvideo"}),
                          64, 48);
  EXPECT_EQ(pictures.size(), 25 - 11);
  EXPECT_EQ(test::WorstPsnr(pictures, clip.Pictures(), entry.picture), 100);

  // The first frame after a seek lacks its overlap with the one before.
  const std::string samples = DecodeFrom("a", entry.audio_offset, "aac", {"-f", "s16le"});
  // A sample of both channels takes 4 bytes, so this skips one whole frame on either side of the
  // comparison.
  EXPECT_EQ(test::WorstSampleError(samples.substr(1024 * 4),
                                   clip.Samples(44100).substr((entry.audio_sample + 1024) * 4)),
            0);
}

TEST_F(StoredPacker, KeepsAudioInStepThatStartsEarlyOrLate) {
  const Clip early({.seconds = 1,
                    .ffmpeg_options = {"-vf", "setpts=PTS+8", "-fps_mode", "passthrough"},
                    .container = "ts"});
  EXPECT_EQ(Pack(early).at(0).audio_sample, 0);
  const std::string kept = ReadFile(store_ / "a");
  EXPECT_THAT(early.AudioStream(), testing::EndsWith(kept));
  // The video starts 8 pictures, or 320 ms, after the audio, and the sound before it is dropped.
  // Between 680 and 730 ms must remain, a margin that allows for whole frames.
  EXPECT_NEAR(DecodeFrom("a", 0, "aac", {"-f", "s16le"}).size() / (4 * 48.0), 1000 - 8 * 40 + 25, 25);

  const Clip late({.seconds = 1, .ffmpeg_options = {"-af", "asetpts=PTS+0.3/TB"}, .container = "ts"});
  // Here nothing precedes the picture, so the first entry's sample is the delay less one frame:
  // 14400 - 1024 = 13376, give or take 1 ms.
  EXPECT_NEAR(Pack(late).at(0).audio_sample, 300 * 48 - 1024, 48);
}

TEST_F(StoredPacker, RefusesWhatItCannotCopyAndLeavesTheStoreAsItWas) {
  const auto expect_refusal = [&](const std::filesystem::path& input, const char* video_urn,
                                  const char* words) {
    const auto output = test::RunProgram({"nalto-pack", "stored", input, "--store", store_.path(), "--video",
                                          video_urn, "--audio", "a", "--header", "h"});
    EXPECT_EQ(output.status, 1);
    EXPECT_THAT(output.err, testing::AllOf(HasSubstr(words), testing::MatchesRegex("error: [^\n]*\n")));
    // The one file is the "v" written below before the first call, so a refusal may not leave even
    // a partial output behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(store_.path()), {}), 1);
  };
  test::WriteFile(store_ / "v", "earlier");
  const struct {
    std::vector<std::string> options;
    const char* words;
  } clips[] = {{{"-c:v", "mpeg4"}, "the video is mpeg4, not h264; convert it first"},
               {{"-an"}, "has no audio"},
               {{"-ac", "6"}, "neither mono nor stereo"},
               {{"-vf", "select=not(between(n\\,3\\,7))", "-fps_mode", "vfr"}, "rate is not constant"}};
  for (const auto& [options, words] : clips) {
    expect_refusal(Clip({.seconds = 0.6, .ffmpeg_options = options}).file(), "v", words);
  }
  // With faststart the index stands at the front, so the file still opens without its last byte,
  // and the loss lies in the media data.
  const Clip cut({.seconds = 0.6, .ffmpeg_options = {"-movflags", "faststart"}});
  resize_file(cut.file(), file_size(cut.file()) - 1);
  expect_refusal(cut.file(), "v", "cut short");
  expect_refusal(store_ / "missing.mp4", "v", "No such file");
  // The input is the text file "v", so the names must be judged before it is opened as media.
  expect_refusal(store_ / "v", "../v", "cannot name a file of the store");
  expect_refusal(store_ / "v", "a", "a URN of its own");
  EXPECT_EQ(ReadFile(store_ / "v"), "earlier");
}

}  // namespace
}  // namespace nalto::pack
