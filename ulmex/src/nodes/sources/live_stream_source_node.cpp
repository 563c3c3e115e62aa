#include "ulmex/src/nodes/sources/live_stream_source_node.h"

#include <algorithm>

#include "ulmex/include/wiring.h"
#include "ulmex/src/framing/media_frame.h"

namespace nalto::ulmex {

Result LiveStreamSourceNode::AddedToGraph(IMediaGraph*, IValueBag* parameters) {
  const uint32_t block_size = Lookup<uint32_t>(parameters, u"block_size").value_or(0);
  block_size_ = block_size > 0 ? block_size : DefaultBlockSize;
  return Result::Ok;
}

Result LiveStreamSourceNode::Open(uint64_t stream_id, uint32_t* status) {
  if (stream_) return Answer(status, MossbeakAlreadyOpen);
  const auto service = GetService<IMossbeakService>(MossbeakContractId);
  if (!service) return Answer(status, MossbeakNoService);

  uint32_t outcome = MossbeakOk;
  Ref<IMossbeakLiveStream> stream;
  service->OpenLiveStream(stream_id, &outcome, stream.Out());
  if (outcome != MossbeakOk) return Answer(status, outcome);
  if (!stream) return Answer(status, MossbeakUndecodable);

  stream_ = stream;
  stream_info_ = MakeTypeBag("raw");
  ResetReader();
  stream->SetCallback(this);
  return Answer(status, MossbeakOk);
}

Result LiveStreamSourceNode::Close() {
  CloseWithStatus(MossbeakOk);
  return Result::Ok;
}

void LiveStreamSourceNode::CloseWithStatus(uint32_t status) {
  status_ = status;
  const Ref<IMossbeakLiveStream> stream = std::move(stream_);
  if (!stream) return;
  stream->SetCallback(nullptr);
  stream->Close();
  if (observer_) Ref(observer_)->OnClosed(status);
}

void LiveStreamSourceNode::ResetReader() {
  coded_.reset();
  reader_.resync();
}

Result LiveStreamSourceNode::OnStreamEvent() {
  // The sink or the observer may close, reopen or release this node from inside a call.
  const Ref keep_alive(this);
  const Ref<IMossbeakLiveStream> stream = stream_;
  while (stream_ && stream_ == stream) {
    switch (const uint32_t status = ReadBlock()) {
      case MossbeakOk:
        PushDecodedFrames();
        break;
      case MossbeakNoData:
        return Result::Ok;
      case MossbeakStreamReset:
        ResetReader();
        if (observer_) Ref(observer_)->OnStreamReset();
        return Result::Ok;
      default:
        CloseWithStatus(status);
    }
  }
  return Result::Ok;
}

uint32_t LiveStreamSourceNode::ReadBlock() {
  std::string block;
  uint32_t status = MossbeakOk;
  if (Failed(stream_->Read(block_size_, block, &status)) || Failed(coded_.writeText(block))) {
    return MossbeakUndecodable;
  }
  return status;
}

void LiveStreamSourceNode::PushDecodedFrames() {
  for (StreamResult result = StreamOk; result == StreamOk && stream_;) {
    // Decoding gives no more than it takes, and the reader holds back no more than one pattern.
    uint32_t length = std::min<size_t>(block_size_, coded_.available() + LiveEscapeCoding.pattern.size() + 1);
    std::string piece(length, '\0');
    result = reader_.read(reinterpret_cast<uint8_t*>(piece.data()), length);
    piece.resize(length);

    if (result != StreamOk && result != StreamWouldBlock) CloseWithStatus(MossbeakUndecodable);
    if (!piece.empty()) Push(MakeRef<MediaFrame>(std::move(piece), 0, stream_info_));
  }
}

}  // namespace nalto::ulmex
