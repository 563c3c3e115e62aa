/*
 * Pulls AAC frames through libavcodec and turns its planar float samples into interleaved stereo.
 * Feed only queues bytes; Decode first asks the decoder for a finished frame, and hands it the
 * next ADTS frame from the reader when it wants input. Failures go through the concealment
 * counter, which decides between an error and silence of the last good frame's size. Reset starts
 * over with a new decoder.
 */
#include "platform/codecs/aac_decoder.h"

#include <algorithm>
#include <cstring>
#include <numbers>

#include "platform/codecs/libav.h"
#include "platform/codecs/src/adts_frame_reader.h"
#include "platform/codecs/src/concealment.h"

namespace nalto {
namespace {

constexpr uint32_t OutputChannels = 2;

AacStatus Translate(int error) {
  switch (error) {
    case AVERROR(ENOMEM):
      return AacStatus::OutOfMemory;
    case AVERROR_PATCHWELCOME:
    case AVERROR(ENOSYS):
      return AacStatus::Unsupported;
    default:
      return AacStatus::InvalidData;
  }
}

int16_t ToInt16(float sample) {
  // In this order the comparisons also turn a NaN from a damaged frame into a number.
  const float scaled = std::min(32767.0f, std::max(-32768.0f, sample * 32768.0f));
  // Truncating a positive number rounds it without a call into the mathematics library.
  return static_cast<int16_t>(static_cast<int32_t>(scaled + 32768.5f) - 32768);
}

// A mono frame sounds on both sides, each with half of its power.
template <class Convert>
void Interleave(const AVFrame& frame, Convert convert, std::string& pcm) {
  const auto* left = reinterpret_cast<const float*>(frame.data[0]);
  // For mono this is plane 0 again, so equal pointers select the gain of about 0.707.
  const auto* right = reinterpret_cast<const float*>(frame.data[frame.ch_layout.nb_channels - 1]);
  const float gain = left == right ? std::numbers::sqrt2_v<float> / 2 : 1;
  using Pair = decltype(convert(0))[OutputChannels];
  const size_t count = frame.nb_samples;
  pcm.resize(count * sizeof(Pair));
  char* const out = pcm.data();
  for (size_t index = 0; index < count; ++index) {
    const Pair pair = {convert(gain * left[index]), convert(gain * right[index])};
    std::memcpy(out + index * sizeof pair, pair, sizeof pair);
  }
}

class LibavAacDecoder final : public AacDecoder {
 public:
  explicit LibavAacDecoder(AacSampleType sample_type) : sample_type_(sample_type) {}

  bool is_open() const { return context_ && frame_; }

  void Feed(std::string_view bytes) override { reader_.Append(bytes); }

  AacStatus Decode(std::string& pcm) override {
    // Reset may have failed to open a new decoder.
    if (!is_open()) return AacStatus::OutOfMemory;
    for (;;) {
      int answer = avcodec_receive_frame(context_.get(), frame_.get());
      if (answer == 0 && frame_->ch_layout.nb_channels <= static_cast<int>(OutputChannels)) {
        concealment_.Recover();
        return Deliver(pcm);
      }
      // A frame of more than two channels counts as a failed one, and is reported as Unsupported
      // once failures are no longer tolerated.
      if (answer == 0) answer = AVERROR(ENOSYS);
      if (answer == AVERROR(EAGAIN)) {
        std::string_view coded;
        if (const AacStatus status = reader_.Read(coded); status != AacStatus::FrameReady) return status;
        answer = libav::SendBytes(*context_, coded);
      }
      if (answer == 0) continue;

      const AacStatus error = Translate(answer);
      // Three failures in a row are tolerated; the fourth and those after it return their error,
      // until a frame decodes or Reset is called.
      if (error == AacStatus::OutOfMemory || !concealment_.Tolerates()) return error;
      // Zero bytes are silence in both sample types, and with the last frame's size format() still
      // holds for them. Before the first good frame no size is known, so the loop goes on to the
      // next one.
      if (frame_size_ > 0) {
        pcm.assign(frame_size_, '\0');
        return AacStatus::FrameReady;
      }
    }
  }

  PcmFormat format() const override { return format_; }

  // Flushing would keep the state of the high-efficiency tools, and the decision whether the stream uses
  // them.
  void Reset() override {
    context_ = libav::OpenDecoder(AV_CODEC_ID_AAC);
    reader_ = {};
    concealment_.Recover();
    frame_size_ = 0;
  }

 private:
  AacStatus Deliver(std::string& pcm) {
    if (sample_type_ == AacSampleType::Float) {
      Interleave(
          *frame_, [](float sample) { return sample; }, pcm);
    } else {
      Interleave(
          *frame_, [](float sample) { return ToInt16(sample); }, pcm);
    }
    format_ = {static_cast<uint32_t>(frame_->sample_rate), static_cast<uint32_t>(frame_->nb_samples),
               OutputChannels};
    frame_size_ = pcm.size();
    return AacStatus::FrameReady;
  }

  const AacSampleType sample_type_;
  libav::CodecContext context_ = libav::OpenDecoder(AV_CODEC_ID_AAC);
  const libav::Frame frame_{av_frame_alloc()};
  AdtsFrameReader reader_;
  Concealment concealment_;
  PcmFormat format_;
  size_t frame_size_ = 0;  // In bytes; 0 until a frame has been decoded.
};

}  // namespace

std::unique_ptr<AacDecoder> AacDecoder::Open(AacSampleType sample_type) {
  auto decoder = std::make_unique<LibavAacDecoder>(sample_type);
  if (!decoder->is_open()) return nullptr;
  return decoder;
}

}  // namespace nalto
