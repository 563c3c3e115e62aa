// One stream of a file as a run of decoded frames. It has its container to itself, so no stream waits for
// another or piles up behind it, however they are interleaved. Packets that do not decode are skipped.
#pragma once

#include "platform/media/src/reader/container.h"

namespace nalto::media {

class DecodedStream {
 public:
  // The file's first stream of that kind; null if it has none.
  static std::unique_ptr<DecodedStream> Open(const Container& file, AVMediaType kind);

  const AVStream& stream() const { return *container_->streams()[index_]; }

  // Good until the next call; null at the end.
  const AVFrame* Next();

  // When the frame given last begins. Nothing if it does not say, or names a time that lies outside the file.
  std::optional<Time> time() const;

  // The frames go on from some place before the target.
  void Seek(Time target);

 private:
  DecodedStream(std::unique_ptr<Container> container, size_t index, libav::CodecContext decoder)
      : container_(std::move(container)), index_(index), decoder_(std::move(decoder)) {}

  bool FindKeyPacket(Time latest);

  std::unique_ptr<Container> container_;
  const size_t index_;
  const libav::CodecContext decoder_;
  const libav::Packet packet_{av_packet_alloc()};
  const libav::Frame frame_{av_frame_alloc()};
  bool packet_waits_ = false;
  bool draining_ = false;
};

}  // namespace nalto::media
