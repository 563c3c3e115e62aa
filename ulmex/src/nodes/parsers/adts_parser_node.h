// Cuts a byte stream into ADTS frames and numbers their samples. The stream may arrive cut anywhere, and junk
// between frames is skipped. Each frame is stamped with its byte position in the stream.
#pragma once

#include "platform/graph/node_base.h"
#include "ulmex/src/nodes/frames/adts_media_frame.h"

namespace nalto::ulmex {

struct IAdtsParserObserver : nsISupports {
  static constexpr InterfaceId<IAdtsParserObserver> Iid{"D29D6CA3-E79C-42DE-BC16-812C81E5B840"};

  virtual Result OnAdtsFrame(uint64_t sample_position, uint64_t byte_position) = 0;
};

struct IAdtsParserControl : nsISupports {
  static constexpr InterfaceId<IAdtsParserControl> Iid{"37EF0A16-3AF0-42C2-8FCE-073565B409AD"};

  // The position at which the numbering starts after the next Reset or break in the input.
  virtual Result GetSamplePosition(uint64_t* position) = 0;
  virtual Result SetSamplePosition(uint64_t position) = 0;
  virtual Result Reset() = 0;
  virtual Result GetObserver(IAdtsParserObserver** observer) = 0;
  virtual Result SetObserver(IAdtsParserObserver* observer) = 0;
};

class AdtsParserNode final : public FilterNode<IAdtsParserControl> {
 public:
  Result AddedToGraph(IMediaGraph* graph, IValueBag* parameters) override;
  Result ProduceFrame(IMediaFrame** frame) override;

  Result GetSamplePosition(uint64_t* position) override { return Answer(position, base_position_); }
  Result SetSamplePosition(uint64_t position) override { return Answer(&base_position_, position); }
  Result Reset() override;
  Result GetObserver(IAdtsParserObserver** observer) override { return observer_.CopyTo(observer); }
  Result SetObserver(IAdtsParserObserver* observer) override { return Answer(&observer_, observer); }

  // From inside OnAdtsFrame, restarts the numbering at the frame just reported. At any other time it is the
  // same as SetSamplePosition.
  void SetPosition(uint64_t position);

 private:
  enum class State { FirstSyncByte, SecondSyncByte, Header, Body, Complete };
  enum class Input { Data, Break, Nothing };

  Input PullInput();
  Result Parse();
  bool FillFrame();
  Result AcceptHeader();
  void PublishStreamInfo();
  void LabelFrame();
  void DropFrame();
  Result DeliverFrame(IMediaFrame** frame);
  Result DeliverBreak(IMediaFrame** frame);

  State state_ = State::FirstSyncByte;
  Ref<AdtsMediaFrame> frame_;
  size_t bytes_needed_ = 0;

  std::string input_;
  size_t read_position_ = 0;
  uint64_t input_offset_ = 0;  // Where in the stream the input block begins.
  Ref<IValueBag> input_info_;

  uint64_t base_position_ = 0;
  uint64_t running_position_ = 0;
  Ref<IValueBag> published_info_;
  uint16_t published_frequency_index_ = 0;

  Ref<IAdtsParserObserver> observer_;
};

}  // namespace nalto::ulmex
