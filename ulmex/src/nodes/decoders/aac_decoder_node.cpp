/*
 * Decodes AAC on demand: a pull first asks the decoder for PCM and feeds it one source frame at a
 * time while it wants more. New stream information resets the decoder and clears output_info_. A
 * null output_info_ in turn makes FollowFormat restart the sample count and describe the output
 * afresh with the next decoded frame.
 */
#include "ulmex/src/nodes/decoders/aac_decoder_node.h"

#include <utility>

#include "platform/graph/float_samples.h"
#include "ulmex/include/wiring.h"
#include "ulmex/src/framing/media_frame.h"

namespace nalto::ulmex {

AacDecoderNode::SampleFormat AacDecoderNode::ChooseSampleFormat(IValueBag* parameters) {
  static constexpr SampleFormat Formats[] = {
      {"int16", AacSampleType::Int16},
      {"float32_1", AacSampleType::Float},
      {"float32_32768", AacSampleType::Float, 32768},
  };
  // Without a parameter bag the choice is int16. A bag that lacks the entry gives an empty name,
  // which matches no row and ends in the default: Int16 samples and no "sample_format" in the
  // output's information.
  const std::string name =
      parameters ? Lookup<std::string>(parameters, u"output_format").value_or("") : "int16";
  for (const SampleFormat& format : Formats) {
    if (format.name == name) return format;
  }
  return {};
}

Result AacDecoderNode::AddedToGraph(IMediaGraph* graph, IValueBag* parameters) {
  AbandonPull();
  graph_ = graph;
  sample_format_ = ChooseSampleFormat(parameters);
  output_info_ = nullptr;
  decoder_ = AacDecoder::Open(sample_format_.type);
  return decoder_ ? Result::Ok : Result::Failure;
}

Result AacDecoderNode::RemovedFromGraph() {
  AbandonPull();
  decoder_ = nullptr;
  graph_ = nullptr;
  return Result::Ok;
}

void AacDecoderNode::Reset() {
  AbandonPull();
  input_info_ = nullptr;
  output_info_ = nullptr;
  if (decoder_) decoder_->Reset();
}

Ref<IMediaFrame> AacDecoderNode::DecodeFrame() {
  if (!decoder_) return nullptr;
  std::string pcm;
  AacStatus status = decoder_->Decode(pcm);
  while (status == AacStatus::NeedInput) {
    // Must return at once, since a pull abandoned by a removal leaves decoder_ null.
    if (!FeedDecoder()) return nullptr;
    status = decoder_->Decode(pcm);
  }
  if (status != AacStatus::FrameReady) {
    ReportFailure(FailureEvent, static_cast<int32_t>(status));
    return nullptr;
  }

  FollowFormat(decoder_->format());
  ScaleFloats(pcm, sample_format_.gain);
  // The frame gets the count from before it was added: with 1024 samples each, the stamps run 0,
  // 1024, 2048.
  const uint64_t position = std::exchange(sample_counter_, sample_counter_ + format_.samples);
  return MakeRef<MediaFrame>(std::move(pcm), position, output_info_);
}

bool AacDecoderNode::FeedDecoder() {
  const Ref<IMediaFrame> frame = PullCurrent();
  if (!frame) return false;
  // Other stream information means that the data does not continue what came before.
  if (const Ref<IValueBag> info = StreamInfoOf(frame); info != input_info_) {
    if (input_info_) {
      output_info_ = nullptr;
      decoder_->Reset();
    }
    input_info_ = info;
  }
  decoder_->Feed(DataOf(frame));
  return true;
}

// HE-AAC comes out at twice the rate that its headers name, and its positions must follow.
void AacDecoderNode::RestartCount(uint32_t output_rate) {
  // Values that the new information lacks keep their previous setting.
  clock_offset_ = Lookup<uint64_t>(input_info_, u"clock_offset").value_or(clock_offset_);
  input_rate_ = Lookup<uint32_t>(input_info_, u"sample_rate").value_or(input_rate_);
  // An offset of 1000 at an input rate of 24000 becomes 2000 when the output runs at 48000.
  sample_counter_ = input_rate_ == 0 ? 0 : output_rate / input_rate_ * clock_offset_;
}

void AacDecoderNode::FollowFormat(const PcmFormat& format) {
  if (output_info_ && format == format_) return;
  // A format that changes in mid-stream gets a new description, but its count goes on.
  if (!output_info_) RestartCount(format.sample_rate);
  format_ = format;
  output_info_ = MakeTypeBag("audio/pcm");
  output_info_->SetUint32(u"sample_rate", format.sample_rate);
  output_info_->SetUint32(u"samples", format.samples);
  output_info_->SetUint32(u"channels", format.channels);
  if (!sample_format_.name.empty()) output_info_->SetCString(u"sample_format", sample_format_.name);
}

}  // namespace nalto::ulmex
