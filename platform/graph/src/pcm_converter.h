// Converts interleaved PCM from one rate, channel count and sample format to another.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/component/owned.h"
#include "platform/component/value_bag.h"

extern "C" {
#include <libswresample/swresample.h>
}

namespace nalto {

struct SampleFormat {
  std::string_view name;
  AVSampleFormat type;
  // What a float sample is at full volume. The library takes that to be 1.
  float full_scale = 1;
};

// Null for an unknown name.
const SampleFormat* FindSampleFormat(std::string_view name);

struct PcmLayout {
  // Reads "sample_rate", "channels" and "sample_format". What the bag lacks, or gives as 0 or by an unknown
  // name, stays as it is here.
  PcmLayout With(IValueBag* bag) const;

  bool IsPlayable() const;

  // Of one sample for each channel.
  size_t sample_size() const { return size_t{channels} * av_get_bytes_per_sample(samples->type); }

  bool operator==(const PcmLayout&) const = default;

  uint32_t rate = 0;
  uint32_t channels = 0;
  const SampleFormat* samples = FindSampleFormat("int16");
};

class PcmConverter {
 public:
  static std::optional<PcmConverter> Create(const PcmLayout& from, const PcmLayout& to);

  // Appends to the output. Between equal formats the bytes are untouched.
  void Convert(std::string input, std::string& output);

  // Resampling holds back a few samples until it has seen those that follow. This appends them, and is the
  // last call.
  void Finish(std::string& output);

  // How many output samples are held back.
  uint64_t Delay() const;

  const PcmLayout& from() const { return from_; }
  const PcmLayout& to() const { return to_; }

 private:
  PcmConverter(const PcmLayout& from, const PcmLayout& to) : from_(from), to_(to) {}

  void Resample(const uint8_t** input, int count, std::string& output);

  PcmLayout from_;
  PcmLayout to_;
  Owned<SwrContext, swr_free> resampler_;  // Null between equal formats.
};

}  // namespace nalto
