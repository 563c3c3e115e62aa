// A media file as libavformat sees it, with a place of its own in the medium. Nothing but that medium is ever
// read, whatever the file refers to.
#pragma once

#include <chrono>
#include <memory>

#include "platform/codecs/libav.h"
#include "platform/media/src/reader/medium.h"

namespace nalto::media {

// Counted from the start of the file's earliest stream.
using Time = std::chrono::microseconds;

// Times within it can be added and scaled without overflow.
inline constexpr Time TimeLimit = std::chrono::hours(24 * 365);

// How long the pictures of a video stream are shown, on average.
Time PictureLengthOf(const AVStream& video);

class Container {
 public:
  // The formats are libavformat's names, separated by commas. Null if the medium is in none of them.
  static std::unique_ptr<Container> Open(std::shared_ptr<Medium> medium, const char* formats);

  // The same file once more, at its start.
  std::unique_ptr<Container> OpenAgain() const { return Open(medium_, formats_); }

  std::span<AVStream* const> streams() const { return {file_->streams, file_->nb_streams}; }

  // The first of its kind that can be decoded, or null. Cover art is no video.
  AVStream* FindStream(AVMediaType kind) const;

  // 0 if the file does not tell.
  Time duration() const;

  // Both take the stream whose timestamps are meant. Nothing for an absent or absurd timestamp.
  std::optional<Time> TimeOf(const AVStream& stream, int64_t timestamp) const;
  bool SeekToKeyBefore(const AVStream& stream, Time time);

  // Skips the packets of every other stream. False at the end, and where the file cannot be read any further.
  bool ReadPacket(const AVStream& stream, AVPacket& packet);

  // The same for a caller that wants all but the data, which the index has told it lies at `position`. The
  // container is good for nothing else afterwards.
  bool SkimPacket(const AVStream& stream, int64_t position, AVPacket& packet);

 private:
  static void FreeIo(AVIOContext* io);
  static int OnRead(void* context, uint8_t* buffer, int size);
  static int64_t OnSeek(void* context, int64_t offset, int origin);

  Container(std::shared_ptr<Medium> medium, const char* formats)
      : medium_(std::move(medium)), formats_(formats) {}

  Time start() const;

  const std::shared_ptr<Medium> medium_;
  const char* const formats_;
  int64_t position_ = 0;
  std::optional<int64_t> unwanted_position_;
  Owned<AVIOContext, FreeIo> io_;
  libav::InputFile file_;
};

}  // namespace nalto::media
