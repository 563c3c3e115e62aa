// Where the samples of a video track lie and when they are decoded and shown, without their data.
#pragma once

#include <vector>

#include "platform/media/quicktime.h"
#include "platform/media/src/reader/container.h"

namespace nalto::media {

// For every movie and video media. It is exact for milliseconds and the common frame rates, and lets a 32-bit
// time reach almost twenty hours.
inline constexpr TimeScale MovieScale = 30'000;
inline constexpr TimeValue LatestMovieTime = INT32_MAX - 1;

inline TimeValue64 ToMovieScale(Time time) { return av_rescale(time.count(), MovieScale, Time::period::den); }

class SampleTable {
 public:
  struct Sample {
    int64_t position;
    uint32_t size;
    TimeValue64 decode_time;
    TimeValue64 display_time;
    bool is_sync;
    bool is_droppable;
  };

  SampleTable() = default;

  // Goes through the stream's packets, leaving the container at their end.
  SampleTable(Container& file, AVStream& stream);

  TimeValue duration() const { return duration_; }

  // Null for a number that is no sample's.
  const Sample* Find(int64_t number) const;

  // These give sample numbers, 0 for none.
  int64_t DecodedAt(TimeValue64 decode_time) const;
  int64_t ShownAt(TimeValue64 display_time) const;
  int64_t FirstShownAfter(TimeValue64 display_time) const;
  int64_t SyncSampleFor(int64_t number) const;

 private:
  void OrderForDisplay();
  std::vector<int64_t>::const_iterator After(TimeValue64 display_time) const;

  std::vector<Sample> samples_;
  std::vector<int64_t> display_order_;
  TimeValue duration_ = 0;
};

}  // namespace nalto::media
