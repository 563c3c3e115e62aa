// "timestamp-scaler": restamps the frames that are pulled through it. Results stop at 0 and at the largest
// timestamp instead of wrapping; with a denominator of 0, any time but 0 lies at that far end.
#pragma once

#include "platform/graph/node_base.h"
#include "platform/graph/node_controls.h"

namespace nalto {

class TimestampScalerNode final : public FilterNode<ITimestampScalerControl> {
 public:
  Result AddedToGraph(IMediaGraph* graph, IValueBag* parameters) override;
  Result ProduceFrame(IMediaFrame** frame) override;

  Result SetNumerator(uint32_t numerator) override { return Answer(&numerator_, numerator); }
  Result SetDenominator(uint32_t denominator) override { return Answer(&denominator_, denominator); }

 private:
  uint64_t Scale(uint64_t timestamp) const;

  uint32_t numerator_ = 1;
  uint32_t denominator_ = 1;
  int64_t offset_ = 0;
};

}  // namespace nalto
