// Cuts an H.264 byte stream into access units, the bytes of one picture each. A unit is known to be complete
// only when the next one begins, or when the stream marks its end.
#pragma once

#include <string>
#include <string_view>

#include "platform/codecs/h264_decoder.h"
#include "platform/codecs/libav.h"

namespace nalto {

class AccessUnitReader {
 public:
  void Append(std::string_view bytes);

  // Gives PictureReady and a unit that lasts until the next call, NeedInput, or an error. An empty unit
  // follows the last one of a stream.
  H264Status Read(AVCodecContext& decoder, std::string_view& unit);

 private:
  std::string_view Unread() const;
  std::string_view Parse(AVCodecContext& decoder, std::string_view bytes);

  libav::Parser parser_;
  std::string input_;  // Ends in the padding that the parser reads into, unless it is empty.
  size_t position_ = 0;
  size_t unit_size_ = 0;              // Of the incomplete unit inside the parser.
  uint32_t last_bytes_ = UINT32_MAX;  // The four appended last.
  bool start_code_seen_ = false;
};

}  // namespace nalto
