#include "ulmex/src/nodes/players/player_node.h"

#include <span>

#include "platform/component/event_loop.h"
#include "ulmex/include/player_errors.h"

namespace nalto::ulmex {
namespace {

struct ErrorMapping {
  int32_t library_code;
  uint32_t player_code;
};

constexpr ErrorMapping VideoDecoderErrorMap[] = {
    {-2, 1006},    {-3, 1007},    {-17, 1008},   {-5, 1009},    {0x203, 1010},
    {0x204, 1011}, {0x206, 1012}, {0x207, 1013}, {0x208, 1014}, {0x202, 1015},
};

constexpr ErrorMapping AudioDecoderErrorMap[] = {
    {0x1100, 1020}, {0x1102, 1021}, {0x1107, 1022}, {0x1104, 1023},
    {0x1103, 1024}, {0x1101, 1025}, {0x1108, 1026},
};

uint32_t MapError(IValueBag* event, std::span<const ErrorMapping> map, PlayerError otherwise) {
  const std::optional<int32_t> code = Lookup<int32_t>(event, u"error_code");
  for (const auto& [library_code, player_code] : map) {
    if (code == library_code) return player_code;
  }
  return otherwise;
}

}  // namespace

Result PlayerNode::AddedToGraph(IMediaGraph* graph, IValueBag* parameters) {
  if (!graph || !parameters) return Result::Failure;
  const Ref<IMediaGraph> new_graph = graph;
  RemovedFromGraph();
  graph_ = new_graph;
  video_decoder_ = MakeRef<H264DecoderNode>();
  audio_decoder_ = MakeRef<AacDecoderNode>();
  if (Succeeded(BuildGraph(parameters))) return Result::Ok;
  DestroyGraph();
  return Result::Failure;
}

Result PlayerNode::RemovedFromGraph() {
  const Ref<PlayerNode> keep_alive(this);
  if (!IsStopped()) Stop();
  DestroyGraph();
  return Result::Ok;
}

void PlayerNode::DestroyGraph() {
  while (!links_.empty()) links_.pop_front();
  while (!children_.empty()) children_.pop_front();
  ForgetChildren();
  video_decoder_ = nullptr;
  audio_decoder_ = nullptr;
  video_output_ = nullptr;
  audio_output_ = nullptr;
  graph_ = nullptr;
}

Ref<IMediaNode> PlayerNode::NewHostNode(std::string_view type) {
  return CreateInstance<IMediaNode>(NodeContractId(type));
}

Result PlayerNode::AddChildren(std::initializer_list<Child> children) {
  for (const auto& [node, parameters] : children) {
    TRY(children_.emplace_back().InsertOwnNode(node, this, parameters));
  }
  return Result::Ok;
}

Result PlayerNode::MakeLinks(std::initializer_list<Link> links) {
  for (const auto& [source, sink, source_port, sink_port] : links) {
    TRY(links_.emplace_back().Connect(source, source_port, sink, sink_port));
  }
  return Result::Ok;
}

Result PlayerNode::GetSource(IValueBag* port_parameters, ISourcePort** port) {
  const auto name = Lookup<std::string>(port_parameters, u"name");
  if (in_graph() && name == "vout") return video_output_->GetSource(nullptr, port);
  if (in_graph() && name == "aout") return audio_output_->GetSource(nullptr, port);
  return NoneAvailable(port);
}

Result PlayerNode::GetSink(IValueBag* port_parameters, ISinkPort** port) {
  return in_graph() ? video_decoder_->GetSink(port_parameters, port) : NoneAvailable(port);
}

Result PlayerNode::OnNodeEvent(IMediaNode* node, IValueBag* event) {
  if (!event) return Result::Failure;
  if (IsStopped()) return Result::Ok;
  const auto type = Lookup<std::string>(event, u"type");
  if (node == video_decoder_.get() && type == H264DecoderNode::FailureEvent) {
    ReportError(MapError(event, VideoDecoderErrorMap, PlayerErrorVideoDecoderLast));
  } else if (node == audio_decoder_.get() && type == AacDecoderNode::FailureEvent) {
    ReportError(MapError(event, AudioDecoderErrorMap, PlayerErrorAudioDecoderLast));
  }
  return Result::Ok;
}

Result PlayerNode::Forward(Result (IMediaGraph::*operation)(nsISupports*), nsISupports* argument) {
  return graph_ ? (Ref(graph_).get()->*operation)(argument) : Result::Failure;
}

class PlayerNode::PlayerPollEvent final : public ImplementsAtomic<nsIRunnable> {
 public:
  explicit PlayerPollEvent(PlayerNode* player) : player_(player) {}

  Result Run() override {
    player_->poll_pending_ = false;
    if (player_->in_graph()) player_->Poll();
    return Result::Ok;
  }

 private:
  const Ref<PlayerNode> player_;
};

Result PlayerNode::SchedulePoll() {
  if (in_graph() && !poll_pending_) {
    poll_pending_ = Succeeded(DispatchToCurrentThread(MakeRef<PlayerPollEvent>(this)));
  }
  return Result::Ok;
}

void PlayerNode::ReportError(uint32_t code) {
  const Ref<PlayerNode> keep_alive(this);
  Stop();
  TellError(code);
}

}  // namespace nalto::ulmex
