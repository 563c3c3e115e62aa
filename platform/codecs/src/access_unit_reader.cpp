#include "platform/codecs/src/access_unit_reader.h"

#include <utility>

namespace nalto {
namespace {

constexpr size_t Padding = AV_INPUT_BUFFER_PADDING_SIZE;

constexpr uint32_t StartCode = 0x000001;
constexpr uint32_t StartCodeBits = 0xFFFFFF;
constexpr uint32_t EndOfStream = StartCode << 8 | 0x0B;

// The parser collects bytes until a unit ends, which in garbage it never does.
constexpr size_t MaxBytesBeforeStartCode = 16 << 10;
constexpr size_t MaxUnitSize = 64 << 20;

}  // namespace

void AccessUnitReader::Append(std::string_view bytes) {
  if (bytes.empty()) return;
  input_.resize(position_ + Unread().size());
  input_.erase(0, std::exchange(position_, 0)).append(bytes).append(Padding, '\0');

  // Once a start code has been seen, only the end is of interest.
  if (start_code_seen_ && bytes.size() > sizeof last_bytes_) {
    bytes.remove_prefix(bytes.size() - sizeof last_bytes_);
  }
  for (const uint8_t byte : bytes) {
    last_bytes_ = last_bytes_ << 8 | byte;
    start_code_seen_ |= (last_bytes_ & StartCodeBits) == StartCode;
  }
}

H264Status AccessUnitReader::Read(AVCodecContext& decoder, std::string_view& unit) {
  if (!parser_) parser_.reset(av_parser_init(AV_CODEC_ID_H264));
  if (!parser_) return H264Status::OutOfMemory;

  while (!Unread().empty()) {
    unit = Parse(decoder, Unread().substr(0, MaxUnitSize));
    if (!unit.empty()) return H264Status::PictureReady;
    if (unit_size_ > (start_code_seen_ ? MaxUnitSize : MaxBytesBeforeStartCode)) {
      parser_ = nullptr;
      unit_size_ = 0;
      return H264Status::NotAByteStream;
    }
  }
  if (last_bytes_ != EndOfStream) return H264Status::NeedInput;

  // Without input the parser gives up what it holds.
  unit = Parse(decoder, {});
  if (unit.empty()) *this = {};
  return H264Status::PictureReady;
}

std::string_view AccessUnitReader::Unread() const {
  if (input_.empty()) return {};
  return std::string_view(input_).substr(position_, input_.size() - Padding - position_);
}

// The unit that these bytes complete, if any.
std::string_view AccessUnitReader::Parse(AVCodecContext& decoder, std::string_view bytes) {
  uint8_t* unit = nullptr;
  int size = 0;
  const int taken =
      av_parser_parse2(parser_.get(), &decoder, &unit, &size, reinterpret_cast<const uint8_t*>(bytes.data()),
                       static_cast<int>(bytes.size()), AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
  position_ += taken;
  unit_size_ = size > 0 ? 0 : unit_size_ + taken;
  return libav::Bytes(unit, size);
}

}  // namespace nalto
