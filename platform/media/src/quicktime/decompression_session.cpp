/*
 * Decodes video samples and hands out painted pictures through a tracking callback, with the
 * display time and source frame of the sample they are for. A session keeps submitted samples in
 * waiting_, by display time, until the decoder returns a picture; the frame number, sent along as
 * the packet's pts, ties the two together. A source frame taken by Decode is given back by one
 * release call, whether or not a picture was emitted for it.
 */
#include <algorithm>

#include "platform/media/src/quicktime/cf_object.h"
#include "platform/media/src/quicktime/movie.h"
#include "platform/media/src/quicktime/pixel_buffer.h"

namespace nalto {
namespace {

// More than any decoder holds back, so the earliest of that many has been lost.
constexpr size_t MaxWaitingSamples = 40;

// A missing key, another kind of value or a null dictionary gives 0, which
// ICMDecompressionSessionCreate refuses as a width or height.
int32_t NumberIn(CFTypeRef dictionary, const std::string& key) {
  auto* const entries = As<CFObject::Dictionary>(dictionary);
  const int32_t* const number = entries && entries->contains(key) ? As<int32_t>(entries->at(key)) : nullptr;
  return number ? *number : 0;
}

}  // namespace

struct ICMDecompressionSessionOptions {};

struct ICMDecompressionSession {
 public:
  ICMDecompressionSession(const AVStream& stream, libav::CodecContext decoder, uint32_t width,
                          uint32_t height, const ICMDecompressionTrackingCallbackRecord& tracking)
      : tracking_(tracking), decoder_(std::move(decoder)), painter_(stream), buffer_(width, height) {}
  ~ICMDecompressionSession() { Flush(); }

  OSStatus Decode(std::span<const uint8_t> data, const ICMFrameTimeRecord& time, uintptr_t source_frame) {
    // Empty data asks for the pictures still held back. Its own source frame belongs to no picture
    // and is released at once.
    if (data.empty()) {
      Release(source_frame);
      return Drain();
    }
    packet_->data = const_cast<uint8_t*>(data.data());
    packet_->size = static_cast<int>(data.size());
    // The decoder hands this on to the sample's picture.
    packet_->pts = time.frame_number;
    // The result is not needed: a refused sample that is to be shown still enters waiting_ below
    // and is emitted with another sample's picture.
    avcodec_send_packet(decoder_.get(), packet_.get());

    // Such a sample has still gone to the decoder, as others may be predicted from it. Its picture
    // finds no entry in waiting_ and is skipped.
    if ((time.flags & FrameTimeDoNotDisplay) || time.value < 0) {
      Release(source_frame);
    } else {
      waiting_.emplace(time.value, Waiting{time.frame_number, source_frame});
    }
    EmitDecoded();
    // With 41 samples waiting, the earliest goes out with the picture painted last. That fails
    // only if nothing has been painted yet.
    return waiting_.size() <= MaxWaitingSamples || EmitEarliest() ? NoErr : CodecErr;
  }

  // Gives the waiting source frames back without emitting them. The map is emptied before the
  // first callback runs.
  void Flush() {
    avcodec_flush_buffers(decoder_.get());
    for (const auto& [time, sample] : std::exchange(waiting_, {})) Release(sample.source_frame);
  }

 private:
  struct Waiting {
    uint32_t frame_number;
    uintptr_t source_frame;
  };

  OSStatus Drain() {
    if (waiting_.empty()) return ParamErr;
    // A null packet makes the decoder give up the pictures it holds back. Until the flush below it
    // would take no further samples.
    avcodec_send_packet(decoder_.get(), nullptr);
    EmitDecoded();
    while (!waiting_.empty()) EmitEarliest();
    avcodec_flush_buffers(decoder_.get());
    return buffer_.base ? NoErr : CodecErr;
  }

  // Pictures come in display order, so samples that are due before one have been lost, and share it.
  void EmitDecoded() {
    while (avcodec_receive_frame(decoder_.get(), frame_.get()) >= 0) {
      const auto found = std::find_if(waiting_.begin(), waiting_.end(), [this](const auto& entry) {
        return entry.second.frame_number == frame_->pts;
      });
      if (found == waiting_.end()) continue;
      buffer_.Paint(painter_, *frame_);
      // EmitEarliest removes entries, `found` among them, so the count is taken first. With
      // samples waiting at 0, 1001 and 2002 and a picture for 2002 it is 2 + 1, and the three
      // share that picture.
      for (auto count = std::distance(waiting_.begin(), found) + 1; count > 0; --count) EmitEarliest();
    }
  }

  // With the picture painted last; false if there never was one.
  bool EmitEarliest() {
    // waiting_ must not be empty here. The callback gets the session's one buffer, whose rows the
    // next picture overwrites, so the receiver has to copy what it wants to keep.
    const auto entry = waiting_.extract(waiting_.begin());
    const uintptr_t source_frame = entry.mapped().source_frame;
    if (buffer_.base) {
      tracking_.callback(tracking_.context, NoErr, TrackingEmittingFrame, &buffer_, entry.key(),
                         source_frame);
    }
    Release(source_frame);
    return buffer_.base != nullptr;
  }

  void Release(uintptr_t source_frame) const {
    tracking_.callback(tracking_.context, NoErr, TrackingReleaseSourceData, nullptr, NoTime, source_frame);
  }

  const ICMDecompressionTrackingCallbackRecord tracking_;
  const libav::CodecContext decoder_;
  const libav::Packet packet_{av_packet_alloc()};
  const libav::Frame frame_{av_frame_alloc()};
  media::PicturePainter painter_;
  CVPixelBuffer buffer_;
  std::multimap<TimeValue64, Waiting> waiting_;  // By display time.
};

OSStatus ICMDecompressionSessionOptionsCreate(const CFConstant* allocator,
                                              ICMDecompressionSessionOptionsRef* options) {
  if (!allocator) return ParamErr;
  *options = new ICMDecompressionSessionOptions;
  return NoErr;
}

// Accepts two settings, whose values must be 32 bits in size, and stores neither.
OSStatus ICMDecompressionSessionOptionsSetProperty(ICMDecompressionSessionOptionsRef, PropertyKey key,
                                                   size_t size, const void* value) {
  const auto* const number = PropertyValue<uint32_t>(size, value);
  const bool honoured = number && ((key == SessionFieldMode && *number == FieldModeWholeFrames) ||
                                   (key == SessionAccuracy && *number == AccuracyNormal));
  return honoured ? NoErr : ParamErr;
}

void ICMDecompressionSessionOptionsRelease(ICMDecompressionSessionOptionsRef options) {
  std::default_delete<ICMDecompressionSessionOptions>()(options);
}

OSStatus ICMDecompressionSessionCreate(const CFConstant* allocator, Handle description,
                                       ICMDecompressionSessionOptionsRef, CFTypeRef attributes,
                                       const ICMDecompressionTrackingCallbackRecord* tracking,
                                       ICMDecompressionSessionRef* session) {
  const int32_t width = NumberIn(attributes, "Width");
  const int32_t height = NumberIn(attributes, "Height");
  if (!allocator || width <= 0 || height <= 0 ||
      NumberIn(attributes, "PixelFormatType") != PixelFormat32Argb) {
    return ParamErr;
  }
  // The description holds a pointer to its media, so the movie must still exist.
  const AVStream& stream = *reinterpret_cast<const ImageDescription*>(*description)->media->stream;
  libav::CodecContext decoder = libav::OpenDecoder(stream.codecpar->codec_id, stream.codecpar);
  if (!decoder) return CodecErr;
  *session = new ICMDecompressionSession(stream, std::move(decoder), width, height, *tracking);
  return NoErr;
}

OSStatus ICMDecompressionSessionDecodeFrame(ICMDecompressionSessionRef session, const uint8_t* data,
                                            size_t size, const void* frame_options,
                                            const ICMFrameTimeRecord* time, uintptr_t source_frame) {
  // A call refused here makes no callback, so the source frame stays with the caller.
  if (!session || frame_options || !time || time->record_size != sizeof *time) return ParamErr;
  return session->Decode({data, size}, *time, source_frame);
}

void ICMDecompressionSessionFlush(ICMDecompressionSessionRef session) { session->Flush(); }

void ICMDecompressionSessionRelease(ICMDecompressionSessionRef session) {
  std::default_delete<ICMDecompressionSession>()(session);
}

}  // namespace nalto
