/*
 * Runs H.264 byte streams through the decoder, converts each picture to BGRA and compares it with
 * the reference pictures of the same clip. Decode feeds the pieces and drains the decoder after
 * each; DecodeWhole adds an end-of-stream unit, without which the decoder keeps its last pictures
 * back. The tests cover stream kinds, reordering depth, cuts in the input, cropping, changes in
 * mid-stream, flushing, seeking and damage. Most expect at least 45 dB of PSNR for the worst
 * picture as well as the right number of pictures.
 */
#include "platform/codecs/h264_decoder.h"

#include <gmock/gmock.h>

#include "platform/codecs/color_converter.h"
#include "platform/testing/clip.h"

namespace nalto {
namespace {

using namespace std::string_literals;
using test::Clip;
using test::ClipOptions;
using testing::Each;
using testing::IsEmpty;

// A start code and a NAL unit of type 11, end of stream. The s suffix keeps the zero bytes, at
// which a plain C string would end.
const std::string EndOfStream = "\0\0\1\x0B"s;

struct Decoded {
  std::vector<std::string> pictures;
  std::vector<H264Status> errors;
};

// The first call for a piece hands over its bytes, and the calls with empty input fetch what else
// they yield. The next piece goes in only after NeedInput.
Decoded Decode(H264Decoder& decoder, std::string_view stream, size_t piece_size = 4096) {
  Decoded decoded;
  ColorConverter converter;
  for (size_t offset = 0; offset < stream.size(); offset += piece_size) {
    H264Status status = decoder.Decode(stream.substr(offset, piece_size));
    for (; status != H264Status::NeedInput; status = decoder.Decode({})) {
      if (status != H264Status::PictureReady) {
        decoded.errors.push_back(status);
        // The loop's step still runs here, so the decoder is asked again after an error.
        continue;
      }
      // The format is read anew for each picture, as the size may change within a stream.
      const auto [aspect, width, height] = decoder.format();
      std::string& rows = decoded.pictures.emplace_back(width * height * 4, '\0');
      EXPECT_TRUE(converter.Convert(decoder.picture(),
                                    {reinterpret_cast<uint8_t*>(rows.data()), width * 4, width, height}));
    }
  }
  return decoded;
}

Decoded DecodeWhole(const std::string& stream, size_t piece_size = 4096) {
  return Decode(*H264Decoder::Open(), stream + EndOfStream, piece_size);
}

void ExpectSamePictures(const Decoded& decoded, const std::vector<std::string>& references) {
  EXPECT_THAT(decoded.errors, IsEmpty());
  EXPECT_EQ(decoded.pictures.size(), references.size());
  EXPECT_GE(test::WorstPsnr(decoded.pictures, references), 45);
}

// Where the slices of predicted pictures begin: at the byte after the unit's type.
std::vector<size_t> PredictedSlices(const std::string& stream) {
  std::vector<size_t> slices;
  // The search also finds four-byte start codes, by their last three bytes. With a start code at
  // 100, the unit's header is byte 103 and the slice begins at 104.
  for (size_t start = 0; (start = stream.find("\0\0\1"s, start)) != std::string::npos; start += 3) {
    // The low five bits hold the unit's type: 0x41 gives 1, a slice of a non-IDR picture, while
    // 0x65 gives 5, an IDR slice, and is passed over.
    if ((stream[start + 3] & 0x1F) == 1) slices.push_back(start + 4);
  }
  return slices;
}

struct Kind {
  const char* name;
  ClipOptions options;
};

class H264Kinds : public testing::TestWithParam<Kind> {};

TEST_P(H264Kinds, DecodeAsFfmpegDecodesThem) {
  ClipOptions options = GetParam().options;
  options.seconds = 0.6;
  const Clip clip(options);
  ExpectSamePictures(DecodeWhole(clip.VideoStream()), clip.Pictures());
}

// H.264 codes whole macroblocks of 16 by 16, so a picture of 66 by 34 is coded as 80 by 48 and
// must be cropped.
const Kind Kinds[] = {
    {"Baseline", {.b_frames = 0, .ffmpeg_options = {"-profile:v", "baseline"}}},
    {"MainInSlices", {.ffmpeg_options = {"-profile:v", "main", "-slices", "3"}}},
    {"HighWithABPyramid", {.b_frames = 3, .ffmpeg_options = {"-profile:v", "high"}}},
    {"WithoutItsReorderDepth", {.b_frames = 3, .states_reorder_depth = false}},
    {"WithoutItsReorderDepthInFields",
     {.height = 64, .ffmpeg_options = {"-flags", "+ildct+ilme"}, .states_reorder_depth = false}},
    {"Interlaced", {.height = 64, .ffmpeg_options = {"-flags", "+ildct+ilme"}}},
    {"Bt709", {.ffmpeg_options = {"-colorspace", "bt709"}}},
    {"FullRange", {.ffmpeg_options = {"-color_range", "pc"}}},
    {"WidthOfHalfABlockMore", {.width = 72}},
    {"WidthOfTwoPixelsMore", {.width = 66, .height = 34}},
};

// The names become part of the test names, so they must be unique and hold no spaces or dashes.
INSTANTIATE_TEST_SUITE_P(H264Decoder, H264Kinds, testing::ValuesIn(Kinds),
                         [](const auto& kind) { return kind.param.name; });

// The pictures that a decoder keeps until the stream ends: those it may yet have to show after a picture to
// come, and the last, which may go on in input still to come.
TEST(H264Decoder, HoldsOnlyThePicturesThatTheStreamMayReorder) {
  const struct {
    const char* name;
    ClipOptions options;
    size_t held;
  } cases[] = {
      // x264 states a depth of 2 for a pyramid of B-pictures, and of 1 without.
      {"Stated", {.b_frames = 3}, 1 + 2},
      {"StatedWithoutAPyramid", {.ffmpeg_options = {"-x264-params", "b-pyramid=none"}}, 1 + 1},
      // Otherwise no more pictures wait than there are reference frames: x264 keeps 4 with a pyramid, and 2
      // without.
      {"BoundByTheReferences", {.b_frames = 3, .states_reorder_depth = false}, 1 + 4},
      {"BoundByTheReferencesWithoutAPyramid",
       {.ffmpeg_options = {"-x264-params", "b-pyramid=none"}, .states_reorder_depth = false},
       1 + 2},
      // Level 1 holds 396 macroblocks, so 4 pictures of 99 each, though x264 keeps 8.
      {"BoundByTheLevel",
       {.width = 176,
        .height = 144,
        .ffmpeg_options = {"-level", "1", "-refs", "8"},
        .states_reorder_depth = false},
       1 + 4},
      // x264 counts pictures without B-pictures in the order in which they are shown.
      {"InOrder", {.b_frames = 0, .states_reorder_depth = false}, 1},
  };
  for (const auto& [name, options, held] : cases) {
    SCOPED_TRACE(name);
    ClipOptions short_clip = options;
    short_clip.seconds = 0.6;
    const Clip clip(short_clip);
    const std::vector<std::string> references = clip.Pictures();
    // No end-of-stream unit is added here, so the pictures still held at the end stay missing from
    // the result.
    const Decoded decoded = Decode(*H264Decoder::Open(), clip.VideoStream());
    EXPECT_THAT(decoded.errors, IsEmpty());
    // At 25 pictures a second the clip has 15. A stated depth of 2 holds back 1 + 2 of them, so 12
    // must have come out.
    EXPECT_EQ(decoded.pictures.size() + held, references.size());
    EXPECT_GE(test::WorstPsnr(decoded.pictures, references), 45);
  }
}

TEST(H264Decoder, DecodesTheSameWhereverTheInputIsCut) {
  const Clip clip({.seconds = 0.6});
  const std::string stream = clip.VideoStream();
  const std::vector<std::string> references = clip.Pictures();
  ASSERT_LT(test::Psnr(references[0], references[1]), 25) << "the comparison could not tell pictures apart";
  // The smallest pieces split start codes and unit headers between calls.
  for (const size_t piece_size : {1, 2, 3, 5, 188, 1 << 20}) {
    SCOPED_TRACE(piece_size);
    ExpectSamePictures(DecodeWhole(stream, piece_size), references);
  }
}

TEST(H264Decoder, CropsEverySide) {
  const Clip clip({.seconds = 0.2});
  // Puts the input and one option in front of the output arguments, so the stream and its
  // reference come from the same clip.
  const auto convert = [&](const char* option, const char* value, std::vector<std::string> output) {
    output.insert(output.begin(), {"-i", clip.file(), option, value});
    return test::RunFfmpeg(output);
  };
  // The filter rewrites the crop values in the parameter set and leaves the coded pictures alone.
  // Taking 6 + 10 columns and 4 + 2 rows from 64 by 48 leaves 48 by 42.
  const std::string stream =
      convert("-bsf:v", "h264_mp4toannexb,h264_metadata=crop_left=6:crop_right=10:crop_top=4:crop_bottom=2",
              {"-c", "copy", "-f", "h264", "-"});
  const std::string rows = convert("-vf", "format=bgra,crop=48:42:6:4", {"-f", "rawvideo", "-"});
  ExpectSamePictures(DecodeWhole(stream), test::SplitPictures(rows, 48, 42));
}

TEST(H264Decoder, FollowsAChangeOfSizeAndColoursInMidStream) {
  const Clip first({.seconds = 0.4});
  const Clip second({.seconds = 0.4, .width = 100, .height = 60, .ffmpeg_options = {"-colorspace", "bt709"}});
  std::vector<std::string> references = first.Pictures();
  for (const std::string& picture : second.Pictures()) references.push_back(picture);
  const std::string before = first.VideoStream();
  const std::string after = second.VideoStream();

  // Nothing but the second stream's own start marks the change, and the pictures held from the
  // first must still all come out.
  ExpectSamePictures(DecodeWhole(before + after), references);
  ExpectSamePictures(DecodeWhole(before + EndOfStream + after, 1), references);
}

TEST(H264Decoder, StartsAfreshAfterAFlush) {
  const Clip clip({.seconds = 0.6});
  const std::string stream = clip.VideoStream();
  const auto decoder = H264Decoder::Open();
  // The call returns at the first picture, with the rest of the stream still waiting in the
  // decoder. Flush must drop that too, or surplus pictures would precede the second run.
  ASSERT_EQ(decoder->Decode(stream), H264Status::PictureReady);
  decoder->Flush();
  ExpectSamePictures(Decode(*decoder, stream + EndOfStream), clip.Pictures());
}

TEST(H264Decoder, LeavesOutThePicturesThatReachBackBeyondAnOpenSeekPoint) {
  const Clip clip({.seconds = 1.2,
                   .seek_point_interval = 12,
                   .b_frames = 5,
                   .ffmpeg_options = {"-x264-params", "open-gop=1"},
                   .container = "ts"});
  const std::string stream = clip.VideoStream() + EndOfStream;
  const std::vector<std::string> references = clip.Pictures();
  const std::string parameter_set = "\0\0\1\x67"s;
  // 0x67 heads a sequence parameter set. Searching from one byte past the first finds the second,
  // where the seek point begins; without a second one, substr would throw.
  const std::string from_seek_point =
      stream.substr(stream.find(parameter_set, stream.find(parameter_set) + 1));
  const auto decoder = H264Decoder::Open();
  for (int round = 0; round < 2; ++round) {
    // The seek point's own picture is number 12 in the order shown. B-pictures that follow it in
    // the stream but are shown before it refer to pictures that were never fed, so they must not
    // appear.
    ExpectSamePictures(Decode(*decoder, from_seek_point), {references.begin() + 12, references.end()});
    // The second round starts with a decoder that has seen the whole stream. If Flush kept old
    // reference pictures, the B-pictures could be decoded against them and would come out.
    decoder->Decode(stream);
    decoder->Flush();
  }
}

TEST(H264Decoder, ConcealsDamageAndKeepsThePictureCount) {
  const Clip clip({.seconds = 0.8});
  std::string stream = clip.VideoStream();
  // The offsets are found once and stay right, because both replacements keep the stream's length.
  const std::vector<size_t> slices = PredictedSlices(stream);
  // One picture loses its slice header, and another a part of its contents.
  stream.replace(slices[4], 3, "\x80\x10\x01");
  // Starting 20 bytes in spares the slice header, so only the picture's contents are hit.
  stream.replace(slices[6] + 20, 8, 8, '\xFF');

  const Decoded decoded = DecodeWhole(stream);
  EXPECT_THAT(decoded.errors, IsEmpty());
  ASSERT_EQ(decoded.pictures.size(), 20);
  // The first ten pictures may show the damage, but those after them must match again.
  EXPECT_GE(test::WorstPsnr({decoded.pictures.begin() + 10, decoded.pictures.end()}, clip.Pictures(), 10),
            45);
}

TEST(H264Decoder, ReportsWhatItCannotDecodeAndThenGoesOn) {
  const Clip clip({.seconds = 0.4});
  const std::string stream = clip.VideoStream();
  const std::vector<std::string> references = clip.Pictures();
  const struct {
    std::string bytes;
    H264Status error;
  } cases[] = {{stream.substr(PredictedSlices(stream)[0] - 4) + EndOfStream, H264Status::InvalidData},
               {std::string(20'000, 'x'), H264Status::NotAByteStream}};
  for (const auto& [bytes, error] : cases) {
    const auto decoder = H264Decoder::Open();
    const Decoded decoded = Decode(*decoder, bytes);
    EXPECT_THAT(decoded.pictures, IsEmpty());
    // Each also holds for an empty list, so the test asks separately for at least one error.
    EXPECT_THAT(decoded.errors, testing::AllOf(testing::Not(IsEmpty()), Each(error)));
    // The same decoder must take a good stream next, with no Flush in between.
    ExpectSamePictures(Decode(*decoder, stream + EndOfStream), references);
  }
}

}  // namespace
}  // namespace nalto
