/*
 * Restamps each pulled frame in place as timestamp * numerator / denominator + offset.
 */
#include "platform/graph/src/timestamp_scaler_node.h"

#include <algorithm>

namespace nalto {

Result TimestampScalerNode::AddedToGraph(IMediaGraph*, IValueBag* parameters) {
  numerator_ = Lookup<uint32_t>(parameters, u"numerator").value_or(1);
  denominator_ = Lookup<uint32_t>(parameters, u"denominator").value_or(1);
  offset_ = Lookup<int64_t>(parameters, u"offset").value_or(0);
  return Result::Ok;
}

Result TimestampScalerNode::ProduceFrame(IMediaFrame** frame) {
  const Ref<IMediaFrame> pulled = Pull();
  if (!pulled) return NoneAvailable(frame);
  pulled->SetTimestamp(Scale(TimestampOf(pulled)));
  return pulled.CopyTo(frame);
}

uint64_t TimestampScalerNode::Scale(uint64_t timestamp) const {
  __extension__ using Wide = __int128;
  if (denominator_ == 0) return timestamp == 0 ? 0 : UINT64_MAX;
  // The product needs up to 96 bits, so it is worked out in 128 and clamped last: 1024 * 1000 /
  // 48000 - 100 is 21 - 100, which becomes 0.
  return std::clamp<Wide>(Wide{timestamp} * numerator_ / denominator_ + offset_, 0, UINT64_MAX);
}

}  // namespace nalto
