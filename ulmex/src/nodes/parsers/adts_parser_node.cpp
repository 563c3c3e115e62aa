/*
 * Runs a state machine over the input that hunts for two sync bytes, collects and checks a header,
 * and then collects the body. ProduceFrame drives it and pulls a new block when the last is used
 * up, so a frame can span blocks. The first accepted header after a reset or a change of input
 * information publishes stream information and starts the sample count at the base position;
 * delivered frames advance that count. A bad header fails the call but keeps the unread input for
 * the next one.
 */
#include "ulmex/src/nodes/parsers/adts_parser_node.h"

#include <array>

#include "ulmex/include/wiring.h"

namespace nalto::ulmex {
namespace {

constexpr char FirstSyncByte = '\xFF';
constexpr uint8_t SecondSyncBits = 0xF0;
constexpr size_t SyncSize = 2;
// The seven header bytes and one more, which every frame has.
constexpr size_t HeadSize = 8;
constexpr uint64_t SamplesPerBlock = 1024;

constexpr std::array SamplingFrequencies = {96000u, 88200u, 64000u, 48000u, 44100u, 32000u,
                                            24000u, 22050u, 16000u, 12000u, 11025u, 8000u};

uint16_t FieldOf(IAdtsFrame& frame, Result (IAdtsFrame::*query)(uint16_t*)) {
  uint16_t value = 0;
  (frame.*query)(&value);
  return value;
}

}  // namespace

Result AdtsParserNode::AddedToGraph(IMediaGraph*, IValueBag* parameters) {
  base_position_ = Lookup<uint64_t>(parameters, u"clock_offset").value_or(0);
  DropFrame();
  return Result::Ok;
}

Result AdtsParserNode::Reset() {
  DropFrame();
  input_.clear();
  read_position_ = 0;
  input_offset_ = 0;
  // With no remembered information, the next block's does not count as a break.
  input_info_ = nullptr;
  published_info_ = nullptr;
  return Result::Ok;
}

void AdtsParserNode::SetPosition(uint64_t position) {
  base_position_ = position;
  if (state_ != State::Complete) return;
  // The frame just reported is still held here, so it can be relabelled. With position 5000 and a
  // frame of one block, DeliverFrame then counts on to 6024.
  PublishStreamInfo();
  LabelFrame();
}

Result AdtsParserNode::ProduceFrame(IMediaFrame** frame) {
  TRY(Answer(frame, nullptr));
  while (state_ != State::Complete) {
    if (read_position_ == input_.size()) {
      const Input input = PullInput();
      if (input == Input::Nothing) return Result::Failure;
      if (input == Input::Break) return DeliverBreak(frame);
    }
    TRY(Parse());
  }
  return DeliverFrame(frame);
}

AdtsParserNode::Input AdtsParserNode::PullInput() {
  const Ref<IMediaFrame> block = Pull();
  if (!block || Failed(block->GetData(input_))) return Input::Nothing;
  read_position_ = 0;
  input_offset_ = TimestampOf(block);

  if (const Ref<IValueBag> info = StreamInfoOf(block); info != input_info_) {
    published_info_ = nullptr;
    // The first information is no break. A later change is one, but the block stays in input_ to
    // be parsed on the next call.
    if (std::exchange(input_info_, info)) return Input::Break;
  }
  return input_.empty() ? Input::Break : Input::Data;
}

// Takes at least one byte of the input. Fails for a frame that it has to drop.
Result AdtsParserNode::Parse() {
  switch (state_) {
    case State::FirstSyncByte:
      if (input_[read_position_++] == FirstSyncByte) state_ = State::SecondSyncByte;
      break;
    case State::SecondSyncByte:
      if (const char byte = input_[read_position_++]; (byte & SecondSyncBits) == SecondSyncBits) {
        // The sync bytes may lie in two blocks: if the second one opens the block at offset 1000,
        // the frame is stamped 1000 + 1 - 2 = 999.
        frame_ = MakeRef<AdtsMediaFrame>(std::string{FirstSyncByte, byte},
                                         input_offset_ + read_position_ - SyncSize);
        bytes_needed_ = HeadSize - SyncSize;
        state_ = State::Header;
      } else {
        // The rejected byte need not be looked at again: 0xFF would have passed the mask, so it
        // cannot be a first sync byte.
        state_ = State::FirstSyncByte;
      }
      break;
    case State::Header:
      if (FillFrame()) return AcceptHeader();
      break;
    case State::Body:
      if (FillFrame()) state_ = State::Complete;
      break;
    case State::Complete:
      break;
  }
  return Result::Ok;
}

// True once no more bytes are needed.
bool AdtsParserNode::FillFrame() {
  // Takes what the block has, up to the need; the next block supplies the rest.
  const std::string_view run = std::string_view(input_).substr(read_position_, bytes_needed_);
  frame_->data() += run;
  read_position_ += run.size();
  bytes_needed_ -= run.size();
  return bytes_needed_ == 0;
}

Result AdtsParserNode::AcceptHeader() {
  const size_t length = FieldOf(*frame_, &IAdtsFrame::GetFrameLength);
  const uint16_t frequency_index = FieldOf(*frame_, &IAdtsFrame::GetSamplingFrequencyIndex);
  // The length counts the header, so it must leave at least one byte for the body. The eight bytes
  // of a dropped frame are not searched again for a sync.
  if (length <= HeadSize || (published_info_ && frequency_index != published_frequency_index_)) {
    DropFrame();
    return Result::Failure;
  }
  if (!published_info_) PublishStreamInfo();
  LabelFrame();
  bytes_needed_ = length - HeadSize;
  state_ = State::Body;
  return Result::Ok;
}

void AdtsParserNode::PublishStreamInfo() {
  published_frequency_index_ = FieldOf(*frame_, &IAdtsFrame::GetSamplingFrequencyIndex);
  published_info_ = MakeTypeBag("audio/adts");
  published_info_->SetUint64(u"clock_offset", base_position_);
  // Indices 12 to 15 have no entry, and then the rate is left out.
  if (published_frequency_index_ < SamplingFrequencies.size()) {
    published_info_->SetUint32(u"sample_rate", SamplingFrequencies[published_frequency_index_]);
  }
  running_position_ = base_position_;
}

void AdtsParserNode::LabelFrame() {
  frame_->SetStreamInfo(published_info_);
  frame_->set_sample_position(running_position_);
}

void AdtsParserNode::DropFrame() {
  frame_ = nullptr;
  state_ = State::FirstSyncByte;
}

Result AdtsParserNode::DeliverFrame(IMediaFrame** frame) {
  // Both values are read before the observer is called, since a Reset from inside it drops the
  // frame.
  const uint64_t samples = (FieldOf(*frame_, &IAdtsFrame::GetRawDataBlockCount) + 1) * SamplesPerBlock;
  const uint64_t byte_position = TimestampOf(frame_);
  TRY(frame_.CopyTo(frame));
  if (observer_) Ref(observer_)->OnAdtsFrame(running_position_, byte_position);
  running_position_ += samples;
  DropFrame();
  return Result::Ok;
}

// The end of the stream is passed on as an empty frame. After a seek there is nothing to pass on.
Result AdtsParserNode::DeliverBreak(IMediaFrame** frame) {
  // A frame cut short by the break is lost.
  DropFrame();
  if (!published_info_) return Result::Failure;
  const auto empty = MakeRef<AdtsMediaFrame>(std::string(), input_offset_, published_info_);
  empty->set_sample_position(running_position_);
  return empty.CopyTo(frame);
}

}  // namespace nalto::ulmex
