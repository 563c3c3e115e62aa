// A file's AAC audio as ADTS frames, from about the time of the first picture on.
#pragma once

#include <string>

#include "tools/src/track.h"

namespace nalto::pack {

// HE-AAC decodes to twice the samples and the rate given here.
struct AudioFrame {
  std::string bytes;
  Time time;
  uint32_t samples;
  uint32_t sample_rate;
};

class AudioTrack {
 public:
  // Times count from `origin`, a time of the file.
  AudioTrack(const std::filesystem::path& file, Time origin);

  // Nothing at the end.
  std::optional<AudioFrame> Read();

 private:
  std::string ToAdts(std::string_view packet) const;

  Track track_;
  const Time origin_;
  Time next_time_;  // For a packet without a timestamp.
  bool started_ = false;
};

}  // namespace nalto::pack
