// The filter graph manager. A stream's thread does its own reading and seeking, so the controlling thread
// never waits for the medium once it is open.
#pragma once

#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>

#include "platform/component/implements.h"
#include "platform/media/directshow.h"
#include "platform/media/src/reader/output.h"

namespace nalto::media {

class FilterGraph final : public ImplementsAtomic<IGraphBuilder, IMediaControl, IMediaSeeking> {
 public:
  ~FilterGraph() override { Stop(); }

  Result AddFilter(IBaseFilter* filter, std::u16string_view name) override;
  Result RenderFile(std::u16string_view path_or_url, const char16_t* play_list) override;

  Result Run() override;
  Result Pause() override;
  Result Stop() override;
  Result GetState(int32_t timeout_ms, FilterState* state) override;

  Result SetTimeFormat(const Id& format) override;
  Result SetPositions(const int64_t* current, SeekingFlags current_flags, const int64_t* stop,
                      SeekingFlags stop_flags) override;
  Result GetCurrentPosition(int64_t* position) override;
  Result GetDuration(int64_t* duration) override;

 private:
  using Clock = std::chrono::steady_clock;

  struct Stream {
    std::unique_ptr<Output> output;
    Ref<IBaseFilter> renderer;
    std::thread thread;
  };

  void Connect(std::unique_ptr<Output> output);
  void Deliver(Stream& stream);
  void Halt(FilterState state);

  // These need the lock.
  void SetClock(ReferenceTime time);
  ReferenceTime ClockTime() const;
  ReferenceTime Duration() const;
  bool HasEnded() const { return !streams_.empty() && ended_streams_ == streams_.size(); }
  void BeginSegment(ReferenceTime start);

  std::vector<Ref<IBaseFilter>> filters_;
  std::shared_ptr<Medium> medium_;
  std::list<Stream> streams_;
  ReferenceTime stated_duration_{0};

  std::mutex lock_;  // Guards all that follows.
  std::condition_variable changed_;
  FilterState state_ = FilterState::Stopped;
  uint64_t segment_ = 0;  // Grows with each jump, which makes every sample read before it stale.
  ReferenceTime segment_start_{0};
  ReferenceTime clock_time_{0};  // What the clock showed when it was last started or stopped.
  Clock::time_point started_at_;
  ReferenceTime delivered_until_{0};
  size_t ended_streams_ = 0;
  size_t deliveries_under_way_ = 0;
};

}  // namespace nalto::media
