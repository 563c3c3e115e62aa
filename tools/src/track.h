// The packets of a media file's main video or audio stream. Each track reads the file on its own, so it does
// not matter how the file interleaves them.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "platform/codecs/libav.h"

namespace nalto::pack {

using Time = std::chrono::microseconds;

// A media file whose streams cannot be copied as they are; the message says how to convert it.
class UnsuitableInput : public std::runtime_error {
 public:
  explicit UnsuitableInput(const std::string& reason);
};

class Track {
 public:
  Track(const std::filesystem::path& file, AVMediaType type, AVCodecID required_codec);

  // The next packet, which lasts until the next call; null at the end.
  AVPacket* Read();

  const AVStream& stream() const { return *stream_; }
  AVRational GuessPictureRate() const { return av_guess_frame_rate(file_.get(), stream_, nullptr); }

  // Nothing for a timestamp that the file does not give.
  std::optional<Time> ToTime(int64_t timestamp) const;

 private:
  libav::InputFile file_;
  AVStream* stream_ = nullptr;
  const libav::Packet packet_{av_packet_alloc()};
};

// Throws if one of FFmpeg's calls has failed.
void Check(int answer, std::string_view words);

}  // namespace nalto::pack
