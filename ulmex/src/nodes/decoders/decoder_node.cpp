/*
 * Keeps the node alive through each decode, since a call made from inside may release it, and
 * turns a null frame into the answer that none is available.
 */
#include "ulmex/src/nodes/decoders/decoder_node.h"

namespace nalto::ulmex {

Result DecoderNode::ProduceFrame(IMediaFrame** frame) {
  const Ref<DecoderNode> keep_alive(this);
  const Ref<IMediaFrame> decoded = DecodeFrame();
  return decoded ? decoded.CopyTo(frame) : NoneAvailable(frame);
}

Ref<IMediaFrame> DecoderNode::PullCurrent() {
  Ref<IMediaFrame> frame;
  return CallOut([&] { frame = Pull(); }) ? frame : nullptr;
}

void DecoderNode::ReportFailure(std::string_view event_type, int32_t code) {
  // The temporary reference keeps the graph alive if its handler removes this node.
  if (graph_) Ref(graph_)->OnNodeEvent(this, MakeBag({{u"type", event_type}, {u"error_code", code}}));
}

}  // namespace nalto::ulmex
