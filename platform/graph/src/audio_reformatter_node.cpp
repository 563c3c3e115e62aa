/*
 * Converts pulled PCM to another layout and cuts it into frames. ProduceFrame pulls until enough
 * is gathered: Gather converts each input and keeps the timestamps at both ends of the gathered
 * bytes, FollowFormat changes the converter when the input's layout changes, and TakeFrame cuts
 * from the front. They all work on one Stream, which Reset replaces as a whole.
 */
#include "platform/graph/src/audio_reformatter_node.h"

#include <algorithm>

#include "platform/graph/frame_base.h"

namespace nalto {
namespace {

uint64_t Rescale(uint64_t samples, uint32_t from_rate, uint32_t to_rate) {
  // Whole seconds and the rest are scaled apart, so that a large timestamp does not overflow in
  // the product. From 44,100 to 48,000, 44,101 samples give 48,000 + 48,000 / 44,100 = 48,001.
  return samples / from_rate * to_rate + samples % from_rate * to_rate / from_rate;
}

}  // namespace

Result AudioReformatterNode::AddedToGraph(IMediaGraph*, IValueBag* parameters) {
  parameters_ = parameters;
  frame_samples_ = Lookup<uint32_t>(parameters, u"samples").value_or(0);
  return Reset();
}

Result AudioReformatterNode::Reset() {
  stream_ = {};
  // Tells a ProduceFrame that is still waiting in its pull that its stream is gone.
  ++reset_count_;
  return Result::Ok;
}

Result AudioReformatterNode::ProduceFrame(IMediaFrame** frame) {
  // A pull reaches decoders and listeners, which may stop or release the player that owns this node. A frame
  // that comes back from such a pull belongs to the stream that was given up.
  const Ref keep_alive(this);
  const uint32_t reset_count = reset_count_;
  // Without a fixed frame size a single sample is enough, and TakeFrame then gives out all there
  // is.
  while (GatheredSamples() < std::max(frame_samples_, 1u)) {
    const Ref<IMediaFrame> input = Pull();
    if (!input || reset_count != reset_count_ || !Gather(input)) return NoneAvailable(frame);
  }
  return TakeFrame().CopyTo(frame);
}

size_t AudioReformatterNode::GatheredSamples() const {
  return stream_.converter ? stream_.gathered.size() / stream_.converter->to().sample_size() : 0;
}

bool AudioReformatterNode::Gather(IMediaFrame* input) {
  const Ref<IValueBag> info = StreamInfoOf(input);
  if (!info || (info != stream_.input_info && !FollowFormat(info))) return false;
  PcmConverter& converter = *stream_.converter;

  // Counting on while there is no gap keeps rounding from making the timestamps jitter.
  const uint64_t timestamp = TimestampOf(input);
  // The expected timestamp is empty after a reset, so the first frame always sets the position.
  if (timestamp != stream_.expected_timestamp) {
    const uint64_t position = Rescale(timestamp, converter.from().rate, converter.to().rate);
    // The converter's output lags by its delay, so it belongs that much earlier. The minimum stops
    // at 0: position 10 with a delay of 16 gives 0, not a wrapped value.
    stream_.end = position - std::min(position, converter.Delay());
  }
  const size_t gathered_before = GatheredSamples();
  if (gathered_before == 0) stream_.start = stream_.end;

  std::string data = DataOf(input);
  stream_.expected_timestamp = timestamp + data.size() / converter.from().sample_size();
  converter.Convert(std::move(data), stream_.gathered);
  stream_.end += GatheredSamples() - gathered_before;
  return true;
}

bool AudioReformatterNode::FollowFormat(IValueBag* input_info) {
  std::optional<PcmConverter>& converter = stream_.converter;
  const PcmLayout from = PcmLayout().With(input_info);
  // The output layout is settled by the first input and stays when the input changes later.
  const PcmLayout to = converter ? converter->to() : from.With(parameters_);
  if (!converter || converter->from() != from) {
    // The successor comes first, so a layout that cannot be converted leaves the stream as it was.
    // Only then does the old converter finish, and what that adds moves the end on.
    std::optional<PcmConverter> successor = PcmConverter::Create(from, to);
    if (!successor) return false;
    const size_t gathered_before = GatheredSamples();
    if (converter) converter->Finish(stream_.gathered);
    stream_.end += GatheredSamples() - gathered_before;
    converter = std::move(successor);
  }

  stream_.input_info = input_info;
  stream_.output_info = MakeBag({{u"type", "audio/pcm"},
                                 {u"sample_rate", to.rate},
                                 {u"channels", to.channels},
                                 {u"sample_format", to.samples->name}});
  if (frame_samples_ != 0) stream_.output_info->SetUint32(u"samples", frame_samples_);
  return true;
}

Ref<IMediaFrame> AudioReformatterNode::TakeFrame() {
  const size_t size =
      frame_samples_ != 0 ? frame_samples_ * stream_.converter->to().sample_size() : stream_.gathered.size();
  Ref<IMediaFrame> frame =
      MakeRef<ByteFrame<>>(stream_.gathered.substr(0, size), stream_.start, stream_.output_info);
  stream_.gathered.erase(0, size);
  // Counted back from the end, so that after a gap the rest lines up with the newest input: an end
  // of 2,000 with 300 samples left gives 1,700.
  stream_.start = stream_.end - std::min<uint64_t>(stream_.end, GatheredSamples());
  return frame;
}

}  // namespace nalto
