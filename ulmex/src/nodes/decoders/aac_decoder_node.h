// Turns ADTS audio into frames of stereo PCM, each stamped with the position of its first sample. The
// parameter "output_format" chooses "int16", "float32_1" or "float32_32768".
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/codecs/aac_decoder.h"
#include "ulmex/src/nodes/decoders/decoder_node.h"

namespace nalto::ulmex {

class AacDecoderNode final : public DecoderNode {
 public:
  // The "type" of the event that reports a failure; its "error_code" is an AacStatus.
  static constexpr std::string_view FailureEvent = "aacplus_error";

  // Drops the input; the next frame starts a new count from its "clock_offset".
  void Reset();

  Result AddedToGraph(IMediaGraph* graph, IValueBag* parameters) override;
  Result RemovedFromGraph() override;

 private:
  struct SampleFormat {
    std::string_view name;  // Empty when the format that was asked for is not on offer.
    AacSampleType type = AacSampleType::Int16;
    float gain = 1;
  };

  static SampleFormat ChooseSampleFormat(IValueBag* parameters);

  Ref<IMediaFrame> DecodeFrame() override;
  bool FeedDecoder();
  void RestartCount(uint32_t output_rate);
  void FollowFormat(const PcmFormat& format);

  std::unique_ptr<AacDecoder> decoder_;  // Open while the node is in a graph.
  SampleFormat sample_format_;

  Ref<IValueBag> input_info_;
  uint64_t clock_offset_ = 0;  // In samples at the input's rate.
  uint32_t input_rate_ = 0;

  Ref<IValueBag> output_info_;
  PcmFormat format_;  // What the output's stream information says.
  uint64_t sample_counter_ = 0;
};

}  // namespace nalto::ulmex
