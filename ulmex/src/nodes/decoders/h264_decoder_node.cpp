/*
 * Feeds H.264 data from the source to a decoder and paints each finished picture into a frame from
 * the allocator. Input arrives as whole frames or as multi-unit frames, whose units PullInput
 * hands over one by one before it pulls again. A reset or removal can overtake the calls to source
 * and allocator and take the decoder away, so a pull that was abandoned must end without touching
 * it.
 */
#include "ulmex/src/nodes/decoders/h264_decoder_node.h"

#include "ulmex/include/wiring.h"
#include "ulmex/src/framing/media_frame.h"

namespace nalto::ulmex {
namespace {

// The length is given because the text begins with zero bytes; without it the view would be empty.
constexpr std::string_view StartCode("\0\0\0\1", 4);

uint32_t UnitCountOf(IMultiUnitFrame* frame) {
  uint32_t count = 0;
  return frame && Succeeded(frame->GetUnitCount(&count)) ? count : 0;
}

}  // namespace

Result H264DecoderNode::AddedToGraph(IMediaGraph* graph, IValueBag*) {
  AbandonPull();
  graph_ = graph;
  decoder_ = H264Decoder::Open();
  if (!decoder_) return Result::Failure;
  converter_.emplace();
  output_info_ = nullptr;
  return Result::Ok;
}

Result H264DecoderNode::RemovedFromGraph() {
  AbandonPull();
  converter_.reset();
  decoder_ = nullptr;
  graph_ = nullptr;
  return Result::Ok;
}

void H264DecoderNode::Reset() {
  AbandonPull();
  // The rest of a half-read frame is dropped. input_info_ stays, so the picture count goes on
  // unless the next frame brings other stream information.
  pending_units_ = nullptr;
  output_info_ = nullptr;
  if (decoder_) decoder_->Flush();
}

Result H264DecoderNode::GetSink(IValueBag*, ISinkPort** port) { return Ref<ISinkPort>(this).CopyTo(port); }

Result H264DecoderNode::ConnectSource(ISourcePort* source) {
  // An allocating source supplies the frames to paint into, not input, so it is kept apart and one
  // of each kind can be connected.
  if (const auto allocator = Query<IAllocatingSource>(source)) {
    if (allocator_) return Result::Failure;
    allocator_ = allocator;
    return Result::Ok;
  }
  return source_ ? Result::Failure : InputPort::ConnectSource(source);
}

Result H264DecoderNode::DisconnectSource(ISourcePort* source) {
  if (Query<IAllocatingSource>(source)) {
    allocator_ = nullptr;
    return Result::Ok;
  }
  pending_units_ = nullptr;
  return InputPort::DisconnectSource(source);
}

Ref<IMediaFrame> H264DecoderNode::DecodeFrame() {
  if (!decoder_) return nullptr;
  // The decoder may still hold a picture from earlier input.
  H264Status status = decoder_->Decode({});
  while (status == H264Status::NeedInput) {
    const std::string input = PullInput();
    // Empty also when the pull was abandoned, in which case decoder_ may already be null.
    if (input.empty()) return nullptr;
    status = decoder_->Decode(input);
  }
  if (status == H264Status::PictureReady) return DeliverPicture();
  ReportFailure(FailureEvent, static_cast<int32_t>(status));
  return nullptr;
}

std::string H264DecoderNode::PullInput() {
  // The count is 0 when no frame is pending, which leads straight to a new pull.
  if (next_unit_ < UnitCountOf(pending_units_)) return ReadUnit();

  const Ref<IMediaFrame> frame = PullCurrent();
  if (!frame) return {};
  pending_units_ = Query<IMultiUnitFrame>(frame);
  next_unit_ = 0;
  // For a multi-unit frame the timestamp is the number of its first picture, but it is used only
  // if the stream information has changed.
  FollowInputInfo(StreamInfoOf(frame), pending_units_ ? TimestampOf(frame) : next_picture_number_);
  if (!pending_units_) return DataOf(frame);
  return UnitCountOf(pending_units_) > 0 ? ReadUnit() : std::string();
}

std::string H264DecoderNode::ReadUnit() {
  Ref<IMediaFrame> unit;
  pending_units_->GetUnit(next_unit_++, unit.Out());
  std::string bytes = unit ? DataOf(unit) : std::string();
  // Units get the start code that separates them in a byte stream. An empty one stays empty, so
  // that DecodeFrame sees it as no input.
  if (!bytes.empty()) bytes.insert(0, StartCode);
  return bytes;
}

// Other stream information means that the data does not continue what came before.
void H264DecoderNode::FollowInputInfo(IValueBag* info, uint64_t first_picture_number) {
  if (info == input_info_) return;
  picture_counter_ = first_picture_number;
  if (input_info_) {
    output_info_ = nullptr;
    decoder_->Flush();
  }
  input_info_ = info;
}

void H264DecoderNode::FollowFormat(const PictureFormat& format) {
  // A new bag is made instead of changing the old one, which frames already given out may still
  // share.
  if (!output_info_ || format.aspect != format_.aspect) {
    output_info_ = MakeTypeBag("video");
    if (format.aspect.horizontal != 0 && format.aspect.vertical != 0) {
      output_info_->SetUint32(u"aspectwidth", format.aspect.horizontal);
      output_info_->SetUint32(u"aspectheight", format.aspect.vertical);
    }
  }
  format_ = format;
}

Ref<IMediaFrame> H264DecoderNode::DeliverPicture() {
  const uint64_t number = picture_counter_++;
  FollowFormat(decoder_->format());

  Ref<IMediaFrame> frame;
  const auto allocate = [&] {
    // The extra reference keeps the allocator alive if it is disconnected during its own call.
    Ref(allocator_)->AllocateFrame(0, format_.width, format_.height, frame.Out());
  };
  // After a removal neither converter_ nor decoder_ is there for Paint to use.
  if (allocator_ && !CallOut(allocate)) return nullptr;

  // A picture that cannot be shown still takes its place in time, as an empty frame.
  if (!Paint(Query<IPictureFrame>(frame))) frame = MakeRef<MediaFrame>();
  frame->SetTimestamp(number);
  frame->SetStreamInfo(output_info_);
  return frame;
}

bool H264DecoderNode::Paint(IPictureFrame* picture) {
  uint32_t stride = 0;
  uint8_t* pixels = nullptr;
  if (!picture || Failed(picture->LockBuffer(&stride, &pixels))) return false;
  const bool painted =
      converter_->Convert(decoder_->picture(), {pixels, stride, format_.width, format_.height});
  // The buffer is unlocked whether or not the conversion succeeded.
  picture->UnlockBuffer();
  return painted;
}

}  // namespace nalto::ulmex
