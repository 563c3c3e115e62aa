// The audio frames that a host asks of the QuickTime and ASF nodes.
#pragma once

#include <optional>

#include "platform/component/value_bag.h"

namespace nalto::ulmex {

struct PcmParameters {
  // Nothing if one is missing or zero, or if a frame would be absurdly large.
  static std::optional<PcmParameters> Read(IValueBag* parameters) {
    constexpr uint64_t MaxValuesInFrame = 1 << 24;
    const auto number = [&](std::u16string_view key) {
      return Lookup<uint32_t>(parameters, key).value_or(0);
    };
    const PcmParameters pcm{number(u"sample_rate"), number(u"samples"), number(u"channels")};
    const uint64_t values = uint64_t{pcm.samples} * pcm.channels;
    if (pcm.sample_rate == 0 || values == 0 || values > MaxValuesInFrame) return std::nullopt;
    return pcm;
  }

  uint32_t frame_size() const { return samples * channels * sizeof(int16_t); }

  Ref<IValueBag> MakeStreamInfo() const {
    return MakeBag({{u"type", "audio/pcm"},
                    {u"sample_format", "int16"},
                    {u"sample_rate", sample_rate},
                    {u"samples", samples},
                    {u"channels", channels}});
  }

  uint32_t sample_rate = 0;
  uint32_t samples = 0;
  uint32_t channels = 0;
};

}  // namespace nalto::ulmex
