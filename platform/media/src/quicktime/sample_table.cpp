/*
 * Collects a video stream's samples in decode order and finds them by number, decode time or
 * display time. The constructor goes through the packets once, then OrderForDisplay lists the
 * shown samples by display time. Times strictly increase in both orders, which the binary searches
 * depend on. Sample numbers count from 1 in decode order.
 */
#include "platform/media/src/quicktime/sample_table.h"

#include <algorithm>
#include <utility>

namespace nalto::media {

SampleTable::SampleTable(Container& file, AVStream& stream) {
  // Seeking also discards the parser that looked at the first packets, and must not see skimmed ones.
  file.SeekToKeyBefore(stream, -TimeLimit);
  const TimeValue64 usual_length = ToMovieScale(PictureLengthOf(stream));

  // The index has every sample's place, but only the packets tell when they are shown.
  const libav::Packet packet(av_packet_alloc());
  for (int index = 0;; ++index) {
    const AVIndexEntry* const entry = avformat_index_get_entry(&stream, index);
    if (!file.SkimPacket(stream, entry ? entry->pos : -1, *packet)) break;
    const std::optional<Time> decoded = file.TimeOf(stream, packet->dts);
    const std::optional<Time> shown = file.TimeOf(stream, packet->pts);
    if (!decoded || !shown || packet->pos < 0 || packet->size == 0) continue;

    Sample sample{.position = packet->pos,
                  .size = static_cast<uint32_t>(packet->size),
                  .decode_time = ToMovieScale(*decoded),
                  .display_time = std::max<TimeValue64>(ToMovieScale(*shown), 0),
                  .is_sync = (packet->flags & AV_PKT_FLAG_KEY) != 0,
                  .is_droppable = (packet->flags & AV_PKT_FLAG_DISPOSABLE) != 0};
    // Rounded times may coincide. A sample that would get 500 after one at 500 gets 501, so that a
    // decode time names one sample.
    if (!samples_.empty()) sample.decode_time = std::max(sample.decode_time, samples_.back().decode_time + 1);
    // Such a sample stays in the table, though it is not shown, because others may need it for
    // decoding.
    if ((packet->flags & AV_PKT_FLAG_DISCARD) || sample.display_time >= LatestMovieTime) {
      sample.display_time = NoTime;
    } else {
      const int64_t length = av_rescale_q(packet->duration, stream.time_base, {1, MovieScale});
      const int64_t end =
          sample.display_time + std::clamp<int64_t>(length > 0 ? length : usual_length, 1, LatestMovieTime);
      // The lower bound keeps a later end found before: after one of 4004, a sample ending at 2002
      // leaves the duration at 4004.
      duration_ = std::clamp<int64_t>(end, duration_, LatestMovieTime);
    }
    samples_.push_back(sample);
  }
  OrderForDisplay();
}

void SampleTable::OrderForDisplay() {
  std::vector<std::pair<TimeValue64, int64_t>> times;
  for (const Sample& sample : samples_) times.emplace_back(sample.display_time, times.size() + 1);
  // Of equal times the lowest number comes first and is kept: times 0, 3003, 1001, 1001 give the
  // display order 1, 3, 2.
  std::sort(times.begin(), times.end());
  // Starting from NoTime makes samples without a time count as repeats and stay out of
  // display_order_. This relies on NoTime being below 0, so that they sort first.
  TimeValue64 previous = NoTime;
  for (const auto& [time, number] : times) {
    // Of samples with one time, only one can be shown.
    if (std::exchange(previous, time) == time) {
      samples_[number - 1].display_time = NoTime;
    } else {
      display_order_.push_back(number);
    }
  }
}

const SampleTable::Sample* SampleTable::Find(int64_t number) const {
  return number >= 1 && number <= std::ssize(samples_) ? &samples_[number - 1] : nullptr;
}

int64_t SampleTable::DecodedAt(TimeValue64 decode_time) const {
  const auto found = std::partition_point(samples_.begin(), samples_.end(), [&](const Sample& sample) {
    return sample.decode_time < decode_time;
  });
  return found != samples_.end() && found->decode_time == decode_time ? found - samples_.begin() + 1 : 0;
}

std::vector<int64_t>::const_iterator SampleTable::After(TimeValue64 display_time) const {
  return std::partition_point(display_order_.begin(), display_order_.end(),
                              [&](int64_t number) { return Find(number)->display_time <= display_time; });
}

int64_t SampleTable::ShownAt(TimeValue64 display_time) const {
  if (display_time < 0 || display_order_.empty()) return 0;
  const auto next = After(display_time);
  // This is the last sample begun by then, even past the duration. A time before the first shown
  // sample gives that first one.
  return next == display_order_.begin() ? *next : *std::prev(next);
}

int64_t SampleTable::FirstShownAfter(TimeValue64 display_time) const {
  const auto next = After(display_time);
  return next == display_order_.end() ? 0 : *next;
}

// Walks back in decode order to a sync sample shown no later than the target. If sample 4 is a
// sync sample shown at 9009, sample 5 shown at 7007 passes over it to an earlier one. The walk
// stops at 1 even if that is no sync sample.
int64_t SampleTable::SyncSampleFor(int64_t number) const {
  const Sample* const target = Find(number);
  if (!target) return 0;
  // A sample that is shown before the sync sample it follows leans on the group of pictures before.
  const auto serves = [&](const Sample& sync) {
    return sync.is_sync && sync.display_time <= target->display_time;
  };
  while (number > 1 && !serves(*Find(number))) --number;
  return number;
}

}  // namespace nalto::media
