// "audio-reformatter": gives the PCM that it pulls with the "sample_rate", "channels" and "sample_format" of
// its parameters, in frames of "samples" samples. A format parameter that is left out is taken from the first
// input; without "samples" the frames are as long as they come.
//
// Timestamps count samples, each side at its own rate, and name a frame's first sample.
#pragma once

#include <optional>
#include <string>

#include "platform/graph/node_base.h"
#include "platform/graph/node_controls.h"
#include "platform/graph/src/pcm_converter.h"

namespace nalto {

class AudioReformatterNode final : public FilterNode<IAudioReformatterControl> {
 public:
  Result AddedToGraph(IMediaGraph* graph, IValueBag* parameters) override;
  Result RemovedFromGraph() override { return Reset(); }

  // When the input runs dry the pull fails, and what it has gathered waits for the next.
  Result ProduceFrame(IMediaFrame** frame) override;

  Result Reset() override;

 private:
  // All that Reset forgets.
  struct Stream {
    Ref<IValueBag> input_info;
    Ref<IValueBag> output_info;
    std::optional<PcmConverter> converter;
    std::optional<uint64_t> expected_timestamp;  // Of an input frame that follows without a gap.

    std::string gathered;  // Converted, and not yet given out.
    // The timestamps at both ends of it. They are further apart, or nearer, than its length after a gap.
    uint64_t start = 0;
    uint64_t end = 0;
  };

  size_t GatheredSamples() const;
  bool Gather(IMediaFrame* input);
  bool FollowFormat(IValueBag* input_info);
  Ref<IMediaFrame> TakeFrame();

  Ref<IValueBag> parameters_;
  uint32_t frame_samples_ = 0;
  Stream stream_;
  uint32_t reset_count_ = 0;
};

}  // namespace nalto
