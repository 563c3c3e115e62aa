// Decodes an ADTS stream of AAC LC, HE-AAC or HE-AAC v2, mono or stereo and cut anywhere, into interleaved
// stereo. A damaged frame is replaced by silence, so that the samples keep their positions; only a run of
// damaged frames is an error.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace nalto {

enum class AacStatus : int32_t {
  FrameReady = 0,
  NeedInput = 0x1105,

  InvalidData = 0x1100,
  Unsupported = 0x1102,
  OutOfMemory = 0x1104,
  NotAdts = 0x1107,  // No frame header is in sight.
};

// Full scale is 32768 for the integers and 1 for the floats.
enum class AacSampleType { Int16, Float };

struct PcmFormat {
  bool operator==(const PcmFormat&) const = default;

  uint32_t sample_rate = 0;
  uint32_t samples = 0;  // In one frame, for each channel.
  uint32_t channels = 0;
};

class AacDecoder {
 public:
  // Null when the decoder cannot be opened.
  static std::unique_ptr<AacDecoder> Open(AacSampleType sample_type);

  virtual ~AacDecoder() = default;

  // Takes all of the bytes.
  virtual void Feed(std::string_view bytes) = 0;

  // Puts the next frame's samples into `pcm`. After an error the next call goes on with what follows.
  virtual AacStatus Decode(std::string& pcm) = 0;

  // Of the frame decoded last.
  virtual PcmFormat format() const = 0;

  // Forgets the input and all that it has learnt about the stream.
  virtual void Reset() = 0;
};

}  // namespace nalto
