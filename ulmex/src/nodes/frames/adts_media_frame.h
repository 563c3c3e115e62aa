// One ADTS audio frame as the parser cuts it out of a stream.
#pragma once

#include "platform/graph/frame_base.h"

namespace nalto::ulmex {

// A header query gives 0 and fails while the data is too short for its field.
struct IAdtsFrame : IMediaFrame {
  static constexpr InterfaceId<IAdtsFrame, IMediaFrame> Iid{"32177A52-BEEE-4092-ACC0-B80AF469F4E5"};

  // The number of samples in the stream before this frame.
  virtual Result GetSamplePosition(uint64_t* position) = 0;
  virtual Result GetProfile(uint16_t* profile) = 0;
  virtual Result GetSamplingFrequencyIndex(uint16_t* index) = 0;
  virtual Result GetChannelConfiguration(uint16_t* configuration) = 0;
  virtual Result GetFrameLength(uint16_t* length) = 0;
  virtual Result GetRawDataBlockCount(uint16_t* count) = 0;
};

class AdtsMediaFrame final : public ByteFrame<IAdtsFrame> {
 public:
  using ByteFrame::ByteFrame;

  void set_sample_position(uint64_t position) { sample_position_ = position; }

  Result GetSamplePosition(uint64_t* position) override { return Answer(position, sample_position_); }
  Result GetProfile(uint16_t* profile) override { return ReadHeaderBits(16, 2, profile); }
  Result GetSamplingFrequencyIndex(uint16_t* index) override { return ReadHeaderBits(18, 4, index); }
  Result GetChannelConfiguration(uint16_t* configuration) override {
    return ReadHeaderBits(23, 3, configuration);
  }
  Result GetFrameLength(uint16_t* length) override { return ReadHeaderBits(30, 13, length); }
  Result GetRawDataBlockCount(uint16_t* count) override { return ReadHeaderBits(54, 2, count); }

 private:
  Result ReadHeaderBits(unsigned first_bit, unsigned bit_count, uint16_t* value);

  uint64_t sample_position_ = 0;
};

}  // namespace nalto::ulmex
