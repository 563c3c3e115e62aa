/*
 * Plays a medium into renderers, with one thread for each stream and one clock for all. RenderFile
 * pairs the medium's outputs with the filters added before it, Run starts the threads, and each
 * loops in Deliver: seek, read a sample, wait until it is nearly due, hand it over. The
 * controlling thread steers them by changing the state, the clock or the segment under the lock
 * and then signalling changed_.
 */
#include "platform/media/src/directshow/filter_graph.h"

#include <algorithm>
#include <cstdio>

#include "platform/component/text.h"

namespace nalto::media {
namespace {

using namespace std::chrono_literals;

constexpr char Formats[] = "aac,ac3,aiff,asf,avi,dv,flac,flv,matroska,mov,mp3,mpeg,mpegts,mpegvideo,ogg,wav";

// How long before its time a sample is delivered, so that a sound device behind the renderer stays fed.
constexpr ReferenceTime Lead = 250ms;

class MediaSample final : public ImplementsAtomic<IMediaSample> {
 public:
  explicit MediaSample(Sample sample) : sample_(std::move(sample)) {}

  Result GetPointer(uint8_t** data) override { return Answer(data, sample_.buffer->data); }
  uint32_t GetActualDataLength() override { return sample_.size; }
  Result GetTime(int64_t* start, int64_t* end) override {
    TRY(Answer(start, sample_.start.count()));
    return Answer(end, sample_.end.count());
  }

 private:
  const Sample sample_;
};

}  // namespace

Result FilterGraph::AddFilter(IBaseFilter* filter, std::u16string_view) {
  if (!filter) return Result::NullPointer;
  filters_.emplace_back(filter);
  return Result::Ok;
}

Result FilterGraph::RenderFile(std::u16string_view path_or_url, const char16_t* play_list) {
  if (play_list) return Result::InvalidArgument;
  if (!streams_.empty()) return Result::AlreadyInitialized;
  TRY(OpenMedium(ToUtf8(path_or_url), medium_));
  const std::unique_ptr<Container> file = Container::Open(medium_, Formats);
  if (!file) return Result::UnknownMediaFormat;
  stated_duration_ = file->duration();
  for (std::unique_ptr<Output>& output : OpenOutputs(*file)) Connect(std::move(output));
  return streams_.empty() ? Result::NothingToRender : Result::Ok;
}

void FilterGraph::Connect(std::unique_ptr<Output> output) {
  // The output's order of formats counts before the order of the filters. An output that no filter
  // takes is dropped, and the others still play.
  for (const OutputFormat& format : output->formats()) {
    for (const Ref<IBaseFilter>& filter : filters_) {
      if (Failed(filter->Connect(format.View()))) continue;
      output->Choose(format);
      streams_.push_back({std::move(output), filter});
      return;
    }
  }
}

Result FilterGraph::Run() {
  if (streams_.empty()) return Result::NothingToRender;
  const std::lock_guard lock(lock_);
  // A repeated Run must leave started_at_ alone: 2 s after a start at 5 s, the clock would fall
  // back from 7 s to 5 s.
  if (std::exchange(state_, FilterState::Running) == FilterState::Running) return Result::Ok;
  started_at_ = Clock::now();
  for (Stream& stream : streams_) {
    if (!stream.thread.joinable()) stream.thread = std::thread(&FilterGraph::Deliver, this, std::ref(stream));
  }
  changed_.notify_all();
  return Result::Ok;
}

Result FilterGraph::Pause() {
  Halt(FilterState::Paused);
  return Result::Ok;
}

Result FilterGraph::Stop() {
  Halt(FilterState::Stopped);
  if (!medium_) return Result::Ok;
  // Halt wakes the threads that wait, but one may still be reading, so the interruption lasts
  // until all are joined.
  medium_->SetInterrupted(true);
  for (Stream& stream : streams_) {
    if (stream.thread.joinable()) stream.thread.join();
  }
  medium_->SetInterrupted(false);
  const std::lock_guard lock(lock_);
  // What the threads had read ahead is lost with them, so the next Run has to seek to where the
  // clock stopped.
  BeginSegment(clock_time_);
  return Result::Ok;
}

void FilterGraph::Halt(FilterState state) {
  std::unique_lock lock(lock_);
  // Taken before the state changes, since ClockTime stands still in any state but Running.
  clock_time_ = ClockTime();
  state_ = state;
  changed_.notify_all();
  // The wait gives up the lock, which the threads need to finish their deliveries. From within
  // Receive it would wait for itself.
  changed_.wait(lock, [this] { return deliveries_under_way_ == 0; });
}

Result FilterGraph::GetState(int32_t, FilterState* state) {
  const std::lock_guard lock(lock_);
  return Answer(state, state_);
}

// The body of a stream's thread. It looks at the state afresh each time it has been without the lock.
void FilterGraph::Deliver(Stream& stream) {
  // Equal to segment_ on a first Run without a jump, which therefore reads on without seeking.
  // After Stop, segment_ is ahead and a new thread seeks first.
  uint64_t segment = 0;
  std::optional<Sample> sample;
  bool ended = false;

  std::unique_lock lock(lock_);
  const auto unlocked = [&lock](const auto& work) {
    lock.unlock();
    work();
    lock.lock();
  };
  while (state_ != FilterState::Stopped) {
    if (segment != segment_) {
      segment = segment_;
      sample.reset();
      ended = false;
      unlocked([&, start = std::chrono::ceil<Time>(segment_start_)] { stream.output->Seek(start); });
    } else if (!sample && !ended) {
      unlocked([&] { sample = stream.output->Next(); });
      ended = !sample;
      // A jump during the read has already reset the count, and an end found in the old segment
      // must not enter the new one.
      if (ended && segment == segment_) ++ended_streams_;
    } else if (ended || state_ == FilterState::Paused) {
      changed_.wait(lock);
    } else if (const ReferenceTime early = sample->start - Lead - ClockTime(); early > 0s) {
      changed_.wait_for(lock, early);
    } else {
      // After a stall the clock goes back, or all that it has passed would be delivered in one burst.
      if (ClockTime() > sample->start + Lead) SetClock(sample->start);
      delivered_until_ = std::max(delivered_until_, sample->end);
      ++deliveries_under_way_;
      unlocked([&] { stream.renderer->Receive(MakeRef<MediaSample>(*std::exchange(sample, std::nullopt))); });
      // Only Halt waits for this count, and it changes the state first, so a running graph needs
      // no signal.
      if (--deliveries_under_way_ == 0 && state_ != FilterState::Running) changed_.notify_all();
    }
  }
}

Result FilterGraph::SetTimeFormat(const Id& format) {
  return format == TIME_FORMAT_MEDIA_TIME ? Result::Ok : Result::InvalidArgument;
}

Result FilterGraph::SetPositions(const int64_t* current, SeekingFlags current_flags, const int64_t*,
                                 SeekingFlags stop_flags) {
  if (current_flags != AM_SEEKING_AbsolutePositioning || stop_flags != AM_SEEKING_NoPositioning || !current ||
      *current < 0) {
    return Result::InvalidArgument;
  }
  const std::lock_guard lock(lock_);
  BeginSegment(std::min<ReferenceTime>(ReferenceTime(*current), TimeLimit));
  return Result::Ok;
}

void FilterGraph::BeginSegment(ReferenceTime start) {
  ++segment_;
  segment_start_ = delivered_until_ = start;
  SetClock(start);
  ended_streams_ = 0;
  changed_.notify_all();
}

void FilterGraph::SetClock(ReferenceTime time) {
  clock_time_ = time;
  started_at_ = Clock::now();
}

ReferenceTime FilterGraph::ClockTime() const {
  if (state_ != FilterState::Running) return clock_time_;
  return clock_time_ + std::chrono::floor<ReferenceTime>(Clock::now() - started_at_);
}

ReferenceTime FilterGraph::Duration() const {
  if (stated_duration_ >= 1ms) return stated_duration_;
  return HasEnded() ? std::max<ReferenceTime>(delivered_until_, 1ms) : 0s;
}

Result FilterGraph::GetCurrentPosition(int64_t* position) {
  const std::lock_guard lock(lock_);
  const ReferenceTime duration = Duration();
  if (HasEnded()) return Answer(position, duration.count());
  // Short of the end, the position stays 1 ms below a known duration: with 10 s stated and the
  // clock at 10.2 s, it is 9.999 s.
  return Answer(position, (duration > 0s ? std::min(ClockTime(), duration - 1ms) : ClockTime()).count());
}

Result FilterGraph::GetDuration(int64_t* duration) {
  const std::lock_guard lock(lock_);
  return Answer(duration, Duration().count());
}

}  // namespace nalto::media

uint32_t nalto::AMGetErrorTextA(Result result, char* buffer, uint32_t size) {
  const std::string words = Describe(result);
  if (size == 0 || words == Describe(Result::Failure)) return 0;
  // When the text is cut, snprintf still returns its full length: 200 characters in a buffer of
  // 160 count as 159.
  return std::min<uint32_t>(std::snprintf(buffer, size, "%s", words.c_str()), size - 1);
}
