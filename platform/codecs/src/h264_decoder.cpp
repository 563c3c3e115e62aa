#include "platform/codecs/h264_decoder.h"

#include <algorithm>
#include <optional>

#include "platform/codecs/libav.h"
#include "platform/codecs/src/access_unit_reader.h"
#include "platform/codecs/src/concealment.h"
#include "platform/codecs/src/sequence_parameters.h"

namespace nalto {
namespace {

H264Status Translate(int error) {
  switch (error) {
    case AVERROR(ENOMEM):
      return H264Status::OutOfMemory;
    case AVERROR_PATCHWELCOME:
    case AVERROR(ENOSYS):
      return H264Status::Unsupported;
    default:
      return H264Status::InvalidData;
  }
}

constexpr std::string_view StartCode("\0\0\1", 3);

class LibavH264Decoder final : public H264Decoder {
 public:
  bool is_open() const { return context_ && picture_ && next_picture_; }

  H264Status Decode(std::string_view bytes) override {
    reader_.Append(bytes);
    for (;;) {
      int answer = avcodec_receive_frame(context_.get(), next_picture_.get());
      if (answer == 0) {
        std::swap(picture_, next_picture_);
        av_frame_unref(next_picture_.get());
        concealment_.Recover();
        return H264Status::PictureReady;
      }
      if (answer == AVERROR_EOF) {
        // Another stream may follow the one that has ended.
        avcodec_flush_buffers(context_.get());
        continue;
      }
      if (answer == AVERROR(EAGAIN)) {
        std::string_view unit;
        if (const H264Status status = reader_.Read(*context_, unit); status != H264Status::PictureReady) {
          return status;
        }
        HoldEnoughFor(unit);
        answer = libav::SendBytes(*context_, unit);
      }
      if (answer == 0) continue;

      const H264Status error = Translate(answer);
      if (error == H264Status::OutOfMemory || !concealment_.Tolerates()) return error;
      if (picture_->data[0]) return H264Status::PictureReady;
    }
  }

  const AVFrame& picture() const override { return *picture_; }

  PictureFormat format() const override {
    const AVRational aspect = picture_->sample_aspect_ratio;
    return {{static_cast<uint16_t>(aspect.num), static_cast<uint16_t>(aspect.den)},
            static_cast<uint32_t>(picture_->width),
            static_cast<uint32_t>(picture_->height)};
  }

  void Flush() override {
    reader_ = {};
    concealment_.Recover();
    av_frame_unref(picture_.get());
    avcodec_flush_buffers(context_.get());
  }

 private:
  // libavcodec takes the reorder depth from the sequence parameters only where they state it. Elsewhere it
  // starts with none, and widens its reorder buffer only once a picture comes that should have been shown
  // earlier, after dropping or showing too early the pictures before it. Live input allows no probe of the
  // stream in advance, so the buffer is set before the first picture to the depth that the parameters state,
  // or else to the most that they and the level allow. (Strict compliance would make libavcodec take the
  // level's bound alone, which for small pictures is 15, and refuse streams that it now conceals.) libavcodec
  // never narrows the buffer, and still widens it for a stream that reorders more deeply than the bound.
  void HoldEnoughFor(std::string_view unit) {
    for (size_t start = 0; (start = unit.find(StartCode, start)) != std::string_view::npos;) {
      start += StartCode.size();
      const size_t end = unit.find(StartCode, start);
      if (const std::optional<int> depth = ReorderDepth(unit.substr(start, end - start))) {
        context_->has_b_frames = std::max(context_->has_b_frames, *depth);
      }
    }
  }

  const libav::CodecContext context_ = libav::OpenDecoder(AV_CODEC_ID_H264);
  libav::Frame picture_{av_frame_alloc()};
  libav::Frame next_picture_{av_frame_alloc()};
  AccessUnitReader reader_;
  Concealment concealment_;
};

}  // namespace

std::unique_ptr<H264Decoder> H264Decoder::Open() {
  auto decoder = std::make_unique<LibavH264Decoder>();
  if (!decoder->is_open()) return nullptr;
  return decoder;
}

}  // namespace nalto
