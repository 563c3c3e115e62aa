#include "ulmex/src/nodes/players/live_player_node.h"

#include "platform/graph/node_controls.h"

namespace nalto::ulmex {
namespace {

constexpr uint64_t MaxSpan = 600'000'000;

// The other types of metadata are not for the listener.
constexpr uint16_t ListenerMetadataType = 1;

}  // namespace

Result LivePlayerNode::BuildGraph(IValueBag* parameters) {
  const auto sample_format = Lookup<std::string>(parameters, u"sample_format");
  const Ref<IMediaNode> feed = MakeFeed(parameters);
  if (!sample_format || !feed) return Result::Failure;

  demultiplexer_ = MakeRef<LiveDemultiplexerNode>(min_span_, MaxSpan);
  buffer_ = NewHostNode("buffer");
  const Ref<IMediaNode> reformatter = audio_output_ = NewHostNode("audio-reformatter");
  const Ref<IMediaNode> splitter = NewHostNode("splitter");
  const Ref<IMediaNode> pump = video_output_ = NewHostNode("pump");

  TRY(AddChildren({
      {feed},
      {demultiplexer_},
      {audio_decoder_, MakeBag({{u"output_format", *sample_format}})},
      {reformatter, parameters},
      {splitter},
      {buffer_, MakeBag({{u"lift_count", 5u}, {u"max_size", 1000u}})},
      {video_decoder_},
      {pump},
  }));
  return MakeLinks({
      {feed, demultiplexer_},
      {demultiplexer_, splitter, PortNamed("h264")},
      // In this order, so that a unit is in the buffer by the time it makes the pump pull.
      {splitter, buffer_},
      {splitter, pump, nullptr, PortNamed("clock")},
      {buffer_, video_decoder_},
      {video_decoder_, pump, nullptr, PortNamed("input")},
      {demultiplexer_, audio_decoder_, PortNamed("aac")},
      {audio_decoder_, reformatter},
  });
}

void LivePlayerNode::ForgetChildren() {
  demultiplexer_ = nullptr;
  buffer_ = nullptr;
}

Result LivePlayerNode::Start() {
  if (!IsStopped() || !in_graph()) return Result::Failure;
  demultiplexer_->SetListener(this);
  state_ = LivePlayerStarting;
  if (const Error error = OpenFeed()) {
    ReportError(*error);
    return Result::Ok;
  }
  return SchedulePoll();
}

Result LivePlayerNode::Stop() {
  if (IsStopped()) return Result::Ok;
  state_ = LivePlayerStopped;
  demultiplexer_->SetListener(nullptr);
  CloseFeed();
  video_decoder_->Reset();
  audio_decoder_->Reset();
  demultiplexer_->ResetReader(/*clear_queue=*/true);
  if (const auto buffer = Query<IBufferControl>(buffer_)) buffer->Reset();
  if (const auto reformatter = Query<IAudioReformatterControl>(audio_output_)) reformatter->Reset();
  return Result::Ok;
}

void LivePlayerNode::Poll() {
  if (IsStopped()) return;
  if (const Error error = CheckFeed()) {
    ReportError(*error);
  } else if (state_ == LivePlayerStarting && demultiplexer_->IsFlowing()) {
    state_ = LivePlayerPlaying;
    if (listener_) Ref(listener_)->OnStarted();
  }
}

void LivePlayerNode::TellError(uint32_t code) {
  if (listener_) Ref(listener_)->OnError(code);
}

Result LivePlayerNode::OnMetadata(std::string_view text, uint16_t metadata_type) {
  if (!listener_ || metadata_type != ListenerMetadataType || text == last_metadata_) return Result::Ok;
  last_metadata_ = text;
  Ref(listener_)->OnMetadata(text);
  return Result::Ok;
}

}  // namespace nalto::ulmex
