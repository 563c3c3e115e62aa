/*
 * Reads mux frames from pushed bytes into a queue of moments, and plays them out when audio is
 * pulled. Input passes through ConsumeInput and Prebuffer, which move the state from awaiting a
 * seek point through filling to flowing; pulls take moments off the queue only while flowing. An
 * underrun falls back to filling, an overflow or a read error to awaiting a seek point. Calls to
 * the listener and the video sink may re-enter the node, so a pull checks afterwards whether its
 * queue was cleared.
 */
#include "ulmex/src/nodes/live/live_demultiplexer_node.h"

#include "ulmex/include/wiring.h"
#include "ulmex/src/framing/media_frame.h"
#include "ulmex/src/nodes/live/throttled_source.h"

namespace nalto::ulmex {
namespace {

// The bound for a stream whose clocks are missing or run backwards, so that its span never grows.
constexpr uint64_t MaxQueuedBytes = 256 << 20;

// With this much queued, a source that can wait is asked to.
constexpr uint64_t AmpleSpan = 20'000'000;
constexpr uint64_t AmpleBytes = 8 << 20;

}  // namespace

class LiveDemultiplexerNode::DemuxVideoPort final : public ImplementsAtomic<OutputPort> {
 public:
  explicit DemuxVideoPort(LiveDemultiplexerNode* node) : node_(node) { node_->video_port_ = this; }
  // The node's pointer is not counted, so it must go with the port; GetSource can then make a new
  // one.
  ~DemuxVideoPort() override { node_->video_port_ = nullptr; }

  Result ConnectSink(ISinkPort* sink) override { return Answer(&sink_, sink); }

  void PushFrame(const H264Frame& unit) {
    if (!sink_) return;
    // New stream information makes the decoder start afresh.
    if (unit.restricted()) info_ = MakeTypeBag("raw");
    Push(MakeRef<MediaFrame>(unit.data(), 0, info_));
  }

 private:
  const Ref<LiveDemultiplexerNode> node_;
  Ref<IValueBag> info_ = MakeTypeBag("raw");
};

Result LiveDemultiplexerNode::AddedToGraph(IMediaGraph*, IValueBag*) {
  audio_info_ = MakeTypeBag("raw");
  return Result::Ok;
}

Result LiveDemultiplexerNode::GetSource(IValueBag* port_parameters, ISourcePort** port) {
  const auto name = Lookup<std::string>(port_parameters, u"name");
  if (name == "aac") return OfferOutput(port);
  if (name == "h264" && !video_port_) return MakeRef<DemuxVideoPort>(this).CopyTo(port);
  return NoneAvailable(port);
}

void LiveDemultiplexerNode::ResetReader(bool clear_queue) {
  reader_.Reset();
  state_ = State::AwaitingSeekPoint;
  // No longer flowing, the node now lifts a throttle it had set.
  ThrottleSource();
  // A queue that is kept is later played from its first seek point, which Prebuffer looks for.
  if (!clear_queue) return;
  queue_.Clear();
  ++clear_count_;
}

Result LiveDemultiplexerNode::ConsumeFrame(IMediaFrame* frame) {
  std::string bytes;
  if (Failed(frame->GetData(bytes))) return Result::Ok;
  const Notification notification = ConsumeInput(bytes);
  ThrottleSource();
  // Told last, because the listener may reset or release the node.
  Notify(notification);
  return Result::Ok;
}

LiveDemultiplexerNode::Notification LiveDemultiplexerNode::ConsumeInput(std::string_view bytes) {
  if (Failed(reader_.Append(bytes))) {
    ResetReader(false);
    return &ILiveDemuxObserver::OnOverflow;
  }

  MuxFramePtr frame;
  StreamResult result = StreamOk;
  while ((result = reader_.ReadMuxFrame(frame)) == StreamOk) queue_.Push(*frame);
  if (result == StreamWouldBlock) return Prebuffer();

  // Frames read before the error are kept, but Prebuffer did not run on them, so its byte bound is
  // applied here.
  ResetReader(queue_.bytes() > MaxQueuedBytes);
  return &ILiveDemuxObserver::OnDeserializationError;
}

LiveDemultiplexerNode::Notification LiveDemultiplexerNode::Prebuffer() {
  if (queue_.Span() > max_span_ || queue_.bytes() > MaxQueuedBytes) {
    state_ = State::AwaitingSeekPoint;
    queue_.Clear();
    return &ILiveDemuxObserver::OnOverflow;
  }
  // One call can go all the way from awaiting a seek point to flowing. After an underrun the state
  // is already Filling, so no new seek point is needed.
  if (state_ == State::AwaitingSeekPoint && queue_.SkipToSeekPoint()) state_ = State::Filling;
  if (state_ != State::Filling || queue_.Span() <= min_span_) return nullptr;
  state_ = State::Flowing;
  return &ILiveDemuxObserver::OnReady;
}

Result LiveDemultiplexerNode::ProduceFrame(IMediaFrame** frame) {
  const Ref keep_alive(this);
  const uint32_t clears = clear_count_;
  const auto undisturbed = [&] { return clear_count_ == clears; };
  // A moment without audio only pushes its video and reports its metadata, and the loop goes on to
  // the next. If the queue is cleared meanwhile, the rest of the moment in hand is dropped.
  while (undisturbed()) {
    const std::optional<Moment> moment = PopFrame();
    if (!moment) break;
    // The extra reference keeps the port alive if its sink lets go of it during the push.
    if (moment->video && video_port_) Ref(video_port_)->PushFrame(*moment->video);
    if (moment->metadata && undisturbed()) ReportMetadata(*moment->metadata);
    if (moment->audio && undisturbed()) {
      return MakeRef<MediaFrame>(moment->audio->payload(), 0, audio_info_).CopyTo(frame);
    }
  }
  return NoneAvailable(frame);
}

std::optional<Moment> LiveDemultiplexerNode::PopFrame() {
  if (!IsFlowing()) return std::nullopt;
  if (queue_.empty()) {
    state_ = State::Filling;
    Notify(&ILiveDemuxObserver::OnUnderrun);
    return std::nullopt;
  }
  Moment oldest = queue_.Pop();
  ThrottleSource();
  return oldest;
}

// Only while flowing: in the other states nothing leaves the queue, so the source would wait for ever.
void LiveDemultiplexerNode::ThrottleSource() {
  const bool ample = IsFlowing() && (queue_.Span() > AmpleSpan || queue_.bytes() > AmpleBytes);
  if (std::exchange(throttled_, ample) == ample) return;
  if (const auto source = Query<IThrottledSource>(source_)) source->Throttle(ample);
}

void LiveDemultiplexerNode::Notify(Notification notification) {
  if (notification && listener_) (Ref(listener_).get()->*notification)();
}

void LiveDemultiplexerNode::ReportMetadata(const MetadataFrame& metadata) {
  if (metadata.text() == metadata_text_) return;
  // Stored before the call, so that a pull from inside it does not report the same text again.
  metadata_text_ = metadata.text();
  if (listener_) Ref(listener_)->OnMetadata(metadata.text(), metadata.metadataType());
}

}  // namespace nalto::ulmex
