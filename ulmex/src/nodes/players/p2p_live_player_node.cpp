#include "ulmex/src/nodes/players/p2p_live_player_node.h"

namespace nalto::ulmex {

Ref<IMediaNode> P2PLivePlayerNode::MakeFeed(IValueBag* parameters) {
  const auto stream_id = Lookup<uint64_t>(parameters, u"stream_id");
  if (!stream_id) return nullptr;
  stream_id_ = *stream_id;
  source_ = MakeRef<LiveStreamSourceNode>();
  return source_;
}

void P2PLivePlayerNode::ForgetChildren() {
  source_ = nullptr;
  LivePlayerNode::ForgetChildren();
}

LivePlayerNode::Error P2PLivePlayerNode::OpenFeed() {
  source_->SetObserver(this);
  uint32_t status = MossbeakOk;
  source_->Open(stream_id_, &status);
  return status == MossbeakOk ? Error() : status;
}

void P2PLivePlayerNode::CloseFeed() {
  source_->SetObserver(nullptr);
  source_->ResetReader();
  source_->Close();
}

LivePlayerNode::Error P2PLivePlayerNode::CheckFeed() {
  return source_->is_open() ? Error() : source_->status();
}

Result P2PLivePlayerNode::OnDeserializationError() {
  source_->ResetReader();
  return Result::Ok;
}

Result P2PLivePlayerNode::OnStreamReset() {
  demultiplexer_->ResetReader(/*clear_queue=*/false);
  return Result::Ok;
}

}  // namespace nalto::ulmex
