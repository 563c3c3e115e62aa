#include "platform/codecs/src/access_unit_reader.h"

#include <algorithm>
#include <utility>

namespace nalto {
namespace {

constexpr size_t Padding = AV_INPUT_BUFFER_PADDING_SIZE;

// The parser collects bytes until a unit ends, which in garbage it never does.
constexpr size_t MaxBytesBeforeStartCode = 16 << 10;
constexpr size_t MaxUnitSize = 64 << 20;

}  // namespace

void AccessUnitReader::Append(std::string_view bytes) {
  if (bytes.empty()) return;
  input_.resize(position_ + Unread().size());
  input_.erase(0, std::exchange(position_, 0)).append(bytes).append(Padding, '\0');
}

std::string_view AccessUnitReader::Unread() const {
  if (input_.empty()) return {};
  return std::string_view(input_).substr(position_, input_.size() - Padding - position_);
}

H264Status AccessUnitReader::Read(AVCodecContext& decoder, std::string_view& unit) {
  if (!parser_) parser_.reset(av_parser_init(AV_CODEC_ID_H264));
  if (!parser_) return H264Status::OutOfMemory;

  while (!Unread().empty()) {
    const std::string_view bytes = Unread().substr(0, MaxUnitSize);
    uint8_t* data = nullptr;
    int size = 0;
    const int taken = av_parser_parse2(parser_.get(), &decoder, &data, &size,
                                       reinterpret_cast<const uint8_t*>(bytes.data()),
                                       static_cast<int>(bytes.size()), AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
    position_ += taken;
    if (size > 0) {
      start_code_seen_ = true;
      unit_size_ = 0;
      unit = {reinterpret_cast<const char*>(data), static_cast<size_t>(size)};
      return H264Status::PictureReady;
    }
    if (!IsPlausible(bytes.substr(0, taken))) {
      parser_ = nullptr;
      unit_size_ = 0;
      return H264Status::NotAByteStream;
    }
  }
  return H264Status::NeedInput;
}

bool AccessUnitReader::IsPlausible(std::string_view parsed) {
  start_code_seen_ = start_code_seen_ || std::any_of(parsed.begin(), parsed.end(), [this](uint8_t byte) {
                       last_bytes_ = last_bytes_ << 8 | byte;
                       return (last_bytes_ & 0xFFFFFF) == 1;
                     });
  unit_size_ += parsed.size();
  return unit_size_ <= (start_code_seen_ ? MaxUnitSize : MaxBytesBeforeStartCode);
}

}  // namespace nalto
