#include "tools/src/audio_track.h"

#include <array>

namespace nalto::pack {
namespace {

using namespace std::chrono_literals;

// ADTS cannot mark an encoder's priming, so all that is kept from before the first picture delays the sound
// by its length. One ordinary frame is worth that: without it the frame that follows would not decode
// cleanly.
constexpr Time MaxLead = 25ms;

constexpr size_t HeaderSize = 7;
constexpr size_t MaxFrameSize = 8191;
constexpr uint32_t SamplesPerBlock = 1024;
constexpr std::array<uint32_t, 12> SampleRates = {96000, 88200, 64000, 48000, 44100, 32000,
                                                  24000, 22050, 16000, 12000, 11025, 8000};

enum ObjectType : uint32_t { Main = 1, LongTermPrediction = 4, HighEfficiency = 5, HighEfficiencyV2 = 29 };

// Big-endian fields; zeros follow the end.
class BitReader {
 public:
  explicit BitReader(std::string_view bytes) : bytes_(bytes) {}

  void Skip(size_t count) { position_ += count; }

  uint32_t Read(int count) {
    uint32_t value = 0;
    for (; count > 0; --count, ++position_) {
      const uint8_t byte = position_ / 8 < bytes_.size() ? bytes_[position_ / 8] : 0;
      value = value << 1 | (byte >> (7 - position_ % 8) & 1);
    }
    return value;
  }

 private:
  std::string_view bytes_;
  size_t position_ = 0;
};

// The header for a raw frame, from the container's AudioSpecificConfig.
std::string MakeHeader(std::string_view configuration, size_t frame_size) {
  BitReader bits(configuration);
  uint32_t object_type = bits.Read(5);
  const uint32_t rate_index = bits.Read(4);
  const uint32_t channels = bits.Read(4);
  // ADTS describes only the core of a high-efficiency stream; the decoder finds the rest in the frames.
  if (object_type == HighEfficiency || object_type == HighEfficiencyV2) {
    bits.Skip(4);
    object_type = bits.Read(5);
  }
  const bool short_frames = bits.Read(1) != 0;
  if (object_type < Main || object_type > LongTermPrediction || short_frames || frame_size > MaxFrameSize) {
    throw UnsuitableInput("this kind of AAC does not fit into ADTS");
  }

  constexpr uint64_t SyncWordWithoutChecksum = 0xFFF1;
  constexpr uint64_t VariableBitRate = 0x7FF;
  const uint64_t fields = SyncWordWithoutChecksum << 40 | uint64_t{object_type - 1} << 38 |
                          uint64_t{rate_index} << 34 | uint64_t{channels} << 30 | frame_size << 13 |
                          VariableBitRate << 2;
  std::string header;
  for (int shift = 8 * (HeaderSize - 1); shift >= 0; shift -= 8) header += static_cast<char>(fields >> shift);
  return header;
}

AudioFrame Describe(std::string adts, Time time) {
  BitReader bits(adts);
  const bool synchronised = bits.Read(12) == 0xFFF;
  bits.Skip(6);
  const uint32_t rate_index = bits.Read(4);
  bits.Skip(1);
  const uint32_t channels = bits.Read(3);
  bits.Skip(28);
  const uint32_t blocks = bits.Read(2) + 1;
  if (!synchronised) throw UnsuitableInput("the audio is damaged");
  if (rate_index >= SampleRates.size()) throw UnsuitableInput("the audio has an unusual sample rate");
  if (channels != 1 && channels != 2) throw UnsuitableInput("the audio is neither mono nor stereo");
  return {std::move(adts), time, blocks * SamplesPerBlock, SampleRates[rate_index]};
}

}  // namespace

AudioTrack::AudioTrack(const std::filesystem::path& file, Time origin)
    : track_(file, AVMEDIA_TYPE_AUDIO, AV_CODEC_ID_AAC), origin_(origin), next_time_(origin) {}

std::optional<AudioFrame> AudioTrack::Read() {
  while (const AVPacket* packet = track_.Read()) {
    const Time time = track_.ToTime(packet->pts).value_or(next_time_);
    AudioFrame frame = Describe(ToAdts(libav::Bytes(packet->data, packet->size)), time - origin_);
    next_time_ = time + Time(1s) * frame.samples / frame.sample_rate;
    started_ = started_ || frame.time >= -MaxLead;
    if (started_) return frame;
  }
  if (!started_) throw std::runtime_error("the audio ends before the first picture");
  return std::nullopt;
}

// A container without a configuration holds ADTS already.
std::string AudioTrack::ToAdts(std::string_view packet) const {
  const AVCodecParameters& parameters = *track_.stream().codecpar;
  if (parameters.extradata_size == 0) return std::string(packet);
  return MakeHeader(libav::Bytes(parameters.extradata, parameters.extradata_size), HeaderSize + packet.size())
      .append(packet);
}

}  // namespace nalto::pack
