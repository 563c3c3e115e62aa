// A file's sound as one unbroken run of interleaved 16-bit samples, in which a sample's number is its time:
// a late start and gaps are filled with silence, and a seek lands on the very sample.
#pragma once

extern "C" {
#include <libswresample/swresample.h>
}

#include <vector>

#include "platform/media/src/reader/decoded_stream.h"

namespace nalto::media {

struct AudioFormat {
  bool operator==(const AudioFormat&) const = default;

  bool IsUsable() const { return rate >= 1000 && rate <= 384'000 && (channels == 1 || channels == 2); }

  uint32_t rate;
  uint32_t channels;
};

class AudioTrack {
 public:
  // Null if the file has no sound. It begins at the stream's own rate, in at most two channels.
  static std::unique_ptr<AudioTrack> Open(const Container& file);

  const AudioFormat& format() const { return format_; }
  void SetFormat(const AudioFormat& format);

  // Of the next sample, as a count of frames and as a time.
  int64_t position() const { return position_; }
  Time time() const;
  void Seek(Time target);

  // Gives the number of frames read, which falls short only at the end.
  size_t Read(std::span<int16_t> samples);
  bool AtEnd();

 private:
  explicit AudioTrack(std::unique_ptr<DecodedStream> stream);

  int64_t FramesIn(Time time) const;
  bool Refill();
  bool Resample(const AVFrame* frame);
  void Align(std::optional<Time> time);

  const std::unique_ptr<DecodedStream> stream_;
  AudioFormat format_;
  Owned<SwrContext, swr_free> resampler_;
  libav::Frame input_{av_frame_alloc()};
  libav::Frame output_{av_frame_alloc()};

  int64_t position_ = 0;
  bool untouched_ = true;
  bool aligned_ = false;
  int64_t gap_ = 0;  // Frames of silence that are due before `ready_`; if negative, frames to leave out.
  std::span<const int16_t> ready_;  // Within `output_`.
};

}  // namespace nalto::media
