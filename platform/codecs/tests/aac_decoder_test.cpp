/*
 * Decodes ADTS clips with the AAC decoder and holds the 16-bit output against the reference
 * samples of the same clips, allowing a difference of 1. Every test goes through Decode, which
 * feeds a stream in pieces and gathers samples and errors apart. Damage spoils chosen frames in
 * place, so tests can tell a short run of bad frames, which becomes silence, from a longer one,
 * which is reported. The remaining inputs, six channels and plain text, must yield errors.
 */
#include "platform/codecs/aac_decoder.h"

#include <gmock/gmock.h>

#include "platform/testing/clip.h"

namespace nalto {
namespace {

using test::Clip;
using testing::IsEmpty;

// 1024 samples of two 16-bit channels, 4 bytes together, make 4096 bytes of output for each plain
// AAC frame.
constexpr size_t FrameBytes = 1024 * 4;

struct Decoded {
  std::string samples;
  std::vector<AacStatus> errors;
};

// Drains the decoder until it asks for input before feeding the next piece. An error is recorded
// and does not end the loop, so one stream can yield both samples and errors.
Decoded Decode(AacDecoder& decoder, std::string_view stream, size_t piece_size = 4096) {
  Decoded decoded;
  for (size_t offset = 0; offset < stream.size(); offset += piece_size) {
    decoder.Feed(stream.substr(offset, piece_size));
    std::string pcm;
    for (AacStatus status; (status = decoder.Decode(pcm)) != AacStatus::NeedInput;) {
      if (status == AacStatus::FrameReady) {
        decoded.samples += pcm;
      } else {
        decoded.errors.push_back(status);
      }
    }
  }
  return decoded;
}

Decoded DecodeWhole(std::string_view stream) {
  return Decode(*AacDecoder::Open(AacSampleType::Int16), stream);
}

void ExpectSameSamples(const Decoded& decoded, std::string_view reference) {
  EXPECT_THAT(decoded.errors, IsEmpty());
  EXPECT_EQ(decoded.samples.size(), reference.size());
  EXPECT_LE(test::WorstSampleError(decoded.samples, reference), 1);
}

// Keeps the headers of some frames and spoils their contents.
std::string Damage(std::string stream, int first_frame, int count) {
  size_t offset = 0;
  for (int frame = 0; frame < first_frame + count; ++frame) {
    const auto* header = reinterpret_cast<const uint8_t*>(&stream[offset]);
    // The ADTS frame length has 13 bits spread over three bytes and counts the header too. Bytes
    // 0x80, 0x2E, 0x60 give 0 + 368 + 3 = 371.
    const size_t size = (header[3] & 3) << 11 | header[4] << 3 | header[5] >> 5;
    // The 7 header bytes stay, and the filler is as long as what it replaces, so the later frames
    // keep their offsets.
    if (frame >= first_frame) stream.replace(offset + 7, size - 7, size - 7, '\x2F');
    offset += size;
  }
  return stream;
}

TEST(AacDecoder, DecodesEachKindToStereoAsFfmpegDoesWhereverTheInputIsCut) {
  const struct {
    test::ClipOptions options;
    PcmFormat format;
  } cases[] = {{{.seconds = 0.3, .ffmpeg_options = {"-af", "volume=2.6"}}, {48000, 1024, 2}},
               {{.seconds = 0.3, .he_aac = true}, {48000, 2048, 2}},
               {{.seconds = 0.3, .sample_rate = 22050, .channels = 1}, {22050, 1024, 2}}};
  // One decoder serves them all, so a reset that forgets too little shows too.
  const auto decoder = AacDecoder::Open(AacSampleType::Int16);
  // Mono must come out as two channels, and an HE-AAC frame as 2048 samples, twice the usual
  // number.
  for (const auto& [options, format] : cases) {
    const Clip clip(options);
    const std::string stream = clip.AudioStream();
    const std::string reference = clip.Samples(static_cast<int>(format.sample_rate));
    for (const size_t piece_size : {1, 100, 1 << 20}) {
      // The first 20 bytes of the stream follow it once more. They must add no samples, and Reset
      // must forget them before the next round.
      ExpectSameSamples(Decode(*decoder, stream + stream.substr(0, 20), piece_size), reference);
      EXPECT_EQ(decoder->format(), format);
      decoder->Reset();
    }
  }
}

TEST(AacDecoder, SkipsJunkAndSilencesDamagedFramesButReportsARunOfThem) {
  const Clip clip({.seconds = 0.5});
  const std::string stream = clip.AudioStream();
  const std::string reference = clip.Samples();
  // Two 0xFF bytes contain the twelve set bits of a sync word, a false start right before the true
  // one.
  ExpectSameSamples(DecodeWhole("junk\xFF\xFF" + stream), reference);

  const Decoded concealed = DecodeWhole(Damage(stream, 5, 3));
  EXPECT_THAT(concealed.errors, IsEmpty());
  ASSERT_EQ(concealed.samples.size(), reference.size());
  EXPECT_EQ(concealed.samples.substr(5 * FrameBytes, 3 * FrameBytes), std::string(3 * FrameBytes, '\0'));
  // Frames 5 to 7 are damaged. AAC overlaps neighbouring frames, so the comparison leaves out 8
  // and 9 and resumes at 10.
  EXPECT_LE(
      test::WorstSampleError(concealed.samples.substr(10 * FrameBytes), reference.substr(10 * FrameBytes)),
      1);

  // The fourth bad frame in a row tips the balance: three pass without an error, four give exactly
  // one.
  EXPECT_THAT(DecodeWhole(Damage(stream, 5, 4)).errors, testing::ElementsAre(AacStatus::InvalidData));
}

TEST(AacDecoder, RefusesSurroundSoundAndWhatIsNotAdts) {
  const Decoded surround = DecodeWhole(Clip({.seconds = 0.2, .channels = 6}).AudioStream());
  EXPECT_THAT(surround.samples, IsEmpty());
  EXPECT_THAT(surround.errors, testing::Contains(AacStatus::Unsupported));
  // The text arrives in three pieces of at most 4096 bytes, yet the error must come once.
  EXPECT_THAT(DecodeWhole(std::string(10'000, 'x')).errors, testing::ElementsAre(AacStatus::NotAdts));
}

}  // namespace
}  // namespace nalto
