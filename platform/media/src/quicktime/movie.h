// What lies behind the handles of a movie, a track and a media.
#pragma once

#include <deque>

#include "platform/media/src/quicktime/sample_table.h"

namespace nalto {

struct MediaRecord {
  Track track;
  OSType type;
  TimeScale scale;
  const AVStream* stream;
  media::SampleTable samples;
};

struct TrackRecord {
  Movie movie;
  MediaRecord media;
};

struct MovieRecord {
  std::shared_ptr<media::Medium> medium;
  std::unique_ptr<media::Container> file;
  std::deque<TrackRecord> tracks;
};

// The value of a property, if it has the size of a T.
template <class T>
const T* PropertyValue(size_t size, const void* value) {
  return size == sizeof(T) ? static_cast<const T*>(value) : nullptr;  // NOLINT(bugprone-sizeof-expression)
}

}  // namespace nalto
