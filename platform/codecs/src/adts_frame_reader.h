// Cuts a byte stream into ADTS frames, skipping whatever stands between them.
#pragma once

#include <string>
#include <string_view>

#include "platform/codecs/aac_decoder.h"

namespace nalto {

class AdtsFrameReader {
 public:
  void Append(std::string_view bytes);

  // Gives FrameReady and a frame that lasts until the next Append, NeedInput, or NotAdts.
  AacStatus Read(std::string_view& frame);

 private:
  std::string input_;
  size_t position_ = 0;
  size_t skipped_ = 0;  // Since the last frame.
};

}  // namespace nalto
