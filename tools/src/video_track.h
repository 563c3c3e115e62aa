// A file's H.264 video as an Annex B stream in decoding order, from its first seek point on. Every seek point
// carries the parameter sets, and times count from the first picture shown.
#pragma once

extern "C" {
#include <libavcodec/bsf.h>
}

#include <string>

#include "tools/src/track.h"

namespace nalto::pack {

struct VideoUnit {
  std::string bytes;
  Time decode_time;  // Never falls; ahead of the show time where pictures are reordered.
  Time show_time;
  bool seek_point;
};

class VideoTrack {
 public:
  explicit VideoTrack(const std::filesystem::path& file);

  // Nothing at the end.
  std::optional<VideoUnit> Read();

  // The file's own time for the first picture.
  Time origin() const { return origin_; }
  AVRational picture_rate() const { return track_.GuessPictureRate(); }

 private:
  std::optional<VideoUnit> ReadInFileTime();

  Track track_;
  Owned<AVBSFContext, av_bsf_free> to_annex_b_;
  std::optional<VideoUnit> next_;
  Time origin_{};
  std::optional<Time> decode_time_;
};

}  // namespace nalto::pack
