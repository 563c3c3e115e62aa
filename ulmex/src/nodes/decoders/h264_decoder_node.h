// Turns H.264 into numbered 32-bit RGB pictures, each written straight into a frame that an allocator lends.
// Its input is connected twice: to the source of the data and to the allocator.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/codecs/color_converter.h"
#include "platform/codecs/h264_decoder.h"
#include "ulmex/include/picture_frame.h"
#include "ulmex/src/nodes/decoders/decoder_node.h"

namespace nalto::ulmex {

// The size of the last picture; 0 before the first.
struct IH264DecoderControl : nsISupports {
  static constexpr InterfaceId<IH264DecoderControl> Iid{"A20BB24B-29A7-40EC-B8B2-22711B726A53"};

  virtual Result GetHeight(uint32_t* height) = 0;
  virtual Result GetWidth(uint32_t* width) = 0;
};

class H264DecoderNode final : public Extends<DecoderNode, IH264DecoderControl> {
 public:
  // The "type" of the event that reports a failure; its "error_code" is an H264Status.
  static constexpr std::string_view FailureEvent = "coreavc_error";

  // Drops the data and the pictures on their way through the decoder. The numbering goes on.
  void Reset();

  // The number of the first picture after the input's stream information next changes.
  void SetNextPictureNumber(uint64_t number) { next_picture_number_ = number; }

  Result AddedToGraph(IMediaGraph* graph, IValueBag* parameters) override;
  Result RemovedFromGraph() override;
  Result GetSink(IValueBag* port_parameters, ISinkPort** port) override;

  Result ConnectSource(ISourcePort* source) override;
  Result DisconnectSource(ISourcePort* source) override;

  Result GetHeight(uint32_t* height) override { return Answer(height, format_.height); }
  Result GetWidth(uint32_t* width) override { return Answer(width, format_.width); }

 private:
  Ref<IMediaFrame> DecodeFrame() override;

  // These give no bytes when there is no input now.
  std::string PullInput();
  std::string ReadUnit();

  void FollowInputInfo(IValueBag* info, uint64_t first_picture_number);
  void FollowFormat(const PictureFormat& format);
  Ref<IMediaFrame> DeliverPicture();
  bool Paint(IPictureFrame* picture);

  std::unique_ptr<H264Decoder> decoder_;  // Open while the node is in a graph.
  std::optional<ColorConverter> converter_;
  Ref<IAllocatingSource> allocator_;

  Ref<IValueBag> input_info_;
  Ref<IMultiUnitFrame> pending_units_;
  uint32_t next_unit_ = 0;

  Ref<IValueBag> output_info_;
  PictureFormat format_;  // Of the last picture.
  uint64_t picture_counter_ = 0;
  uint64_t next_picture_number_ = 0;
};

}  // namespace nalto::ulmex
