// Takes a live stream apart. Its bytes are pushed in; once it has buffered enough from a seek point on, the
// audio can be pulled from the port "aac", and each pull pushes the video that precedes that audio out of the
// port "h264". Its listener and its sinks may reset or release it from inside any call.
#pragma once

#include <string>
#include <string_view>

#include "platform/graph/node_base.h"
#include "ulmex/src/nodes/live/moment_queue.h"
#include "ulmex/src/nodes/live/mux_frame_reader.h"

namespace nalto::ulmex {

struct ILiveDemuxObserver : nsISupports {
  static constexpr InterfaceId<ILiveDemuxObserver> Iid{"5B184A2B-60B7-4AD2-A403-44533BF1B698"};

  virtual Result OnReady() = 0;
  // The unread input was dropped; the next must begin with a frame.
  virtual Result OnDeserializationError() = 0;
  virtual Result OnUnderrun() = 0;
  // Input or queued frames were dropped, and the node waits for a seek point again.
  virtual Result OnOverflow() = 0;
  // Only for a text that differs from the last.
  virtual Result OnMetadata(std::string_view text, uint16_t metadata_type) = 0;
};

struct ILiveDemuxControl : nsISupports {
  static constexpr InterfaceId<ILiveDemuxControl> Iid{"B800F0B9-8EC6-4D3F-9BF4-069DC8AB7445"};

  virtual Result GetReady(uint16_t* ready) = 0;
  virtual Result GetListener(ILiveDemuxObserver** listener) = 0;
  virtual Result SetListener(ILiveDemuxObserver* listener) = 0;
};

class LiveDemultiplexerNode final : public FilterNode<ILiveDemuxControl> {
 public:
  // It flows when its queue spans more than the minimum of clock time, and overflows above the maximum.
  LiveDemultiplexerNode(uint64_t min_span, uint64_t max_span) : min_span_(min_span), max_span_(max_span) {}

  bool IsFlowing() const { return state_ == State::Flowing; }

  // Drops the unread input, and waits for a seek point.
  void ResetReader(bool clear_queue);

  Result AddedToGraph(IMediaGraph* graph, IValueBag* parameters) override;
  Result GetSource(IValueBag* port_parameters, ISourcePort** port) override;
  Result ConsumeFrame(IMediaFrame* frame) override;
  Result ProduceFrame(IMediaFrame** frame) override;

  Result GetReady(uint16_t* ready) override { return Answer(ready, IsFlowing()); }
  Result GetListener(ILiveDemuxObserver** listener) override { return listener_.CopyTo(listener); }
  Result SetListener(ILiveDemuxObserver* listener) override { return Answer(&listener_, listener); }

 private:
  class DemuxVideoPort;
  enum class State { AwaitingSeekPoint, Filling, Flowing };
  using Notification = Result (ILiveDemuxObserver::*)();

  // These give what the listener is to hear, if anything.
  Notification ConsumeInput(std::string_view bytes);
  Notification Prebuffer();

  std::optional<Moment> PopFrame();
  void ThrottleSource();
  void Notify(Notification notification);
  void ReportMetadata(const MetadataFrame& metadata);

  const uint64_t min_span_;
  const uint64_t max_span_;
  State state_ = State::AwaitingSeekPoint;
  bool throttled_ = false;
  MuxFrameReader reader_;
  MomentQueue queue_;
  uint32_t clear_count_ = 0;  // Lets a pull notice that its moment has been dropped along with the queue.

  Ref<IValueBag> audio_info_;
  DemuxVideoPort* video_port_ = nullptr;  // The port holds the node, and registers itself here.
  std::string metadata_text_;
  Ref<ILiveDemuxObserver> listener_;
};

}  // namespace nalto::ulmex
