/*
 * Turns the packets of one stream into frames, and finds a place to resume decoding after a seek.
 * Next feeds the decoder from the container until a frame comes out, and at the end of the packets
 * drains what the decoder still holds. Seek leaves a key packet in packet_ with packet_waits_ set,
 * and the following Next sends that one before it reads more.
 */
#include "platform/media/src/reader/decoded_stream.h"

#include <utility>

namespace nalto::media {

using namespace std::chrono_literals;

std::unique_ptr<DecodedStream> DecodedStream::Open(const Container& file, AVMediaType kind) {
  std::unique_ptr<Container> container = file.FindStream(kind) ? file.OpenAgain() : nullptr;
  const AVStream* stream = container ? container->FindStream(kind) : nullptr;
  if (!stream) return nullptr;
  libav::CodecContext decoder = libav::OpenDecoder(stream->codecpar->codec_id, stream->codecpar);
  if (!decoder) return nullptr;
  decoder->pkt_timebase = stream->time_base;
  return std::unique_ptr<DecodedStream>(
      new DecodedStream(std::move(container), stream->index, std::move(decoder)));
}

const AVFrame* DecodedStream::Next() {
  while (avcodec_receive_frame(decoder_.get(), frame_.get()) < 0) {
    if (draining_) return nullptr;
    draining_ = !std::exchange(packet_waits_, false) && !container_->ReadPacket(stream(), *packet_);
    // An empty packet would tell the decoder that the stream is over, so it is dropped. The null
    // packet says so on purpose, once, when draining begins.
    if (draining_ || packet_->size > 0)
      avcodec_send_packet(decoder_.get(), draining_ ? nullptr : packet_.get());
  }
  return frame_.get();
}

std::optional<Time> DecodedStream::time() const {
  const std::optional<Time> time = container_->TimeOf(stream(), frame_->best_effort_timestamp);
  const Time duration = container_->duration();
  // An absent time compares less than any other and so stays absent. The extra second allows for a
  // duration that is stated a little short.
  return duration > 0s && time > duration + 1s ? std::nullopt : time;
}

void DecodedStream::Seek(Time target) {
  avcodec_flush_buffers(decoder_.get());
  draining_ = false;
  // Without an index the container may land after the key frame that the target needs.
  for (Time margin = 0s; margin < target; margin = 2 * margin + 1s) {
    if (!container_->SeekToKeyBefore(stream(), target - margin)) break;
    packet_waits_ = FindKeyPacket(target);
    if (packet_waits_) return;
  }
  // No seek restores what a stream's first packets say about samples to leave out.
  std::unique_ptr<Container> fresh = container_->OpenAgain();
  packet_waits_ = false;
  draining_ = !fresh || fresh->streams().size() <= index_;
  if (!draining_) container_ = std::move(fresh);
}

bool DecodedStream::FindKeyPacket(Time latest) {
  while (container_->ReadPacket(stream(), *packet_)) {
    if (!(packet_->flags & AV_PKT_FLAG_KEY)) continue;
    const int64_t timestamp = packet_->pts != AV_NOPTS_VALUE ? packet_->pts : packet_->dts;
    // Only the first key packet after the seek is judged. One without a usable time passes,
    // because an empty optional is less than any value.
    return container_->TimeOf(stream(), timestamp) <= latest;
  }
  return false;
}

}  // namespace nalto::media
