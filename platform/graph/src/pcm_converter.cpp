/*
 * Turns interleaved PCM of one layout into another with libswresample, or passes it through
 * untouched when both layouts are equal. Create checks the layouts and sets up the resampler;
 * Convert and Finish then feed it through Resample, which appends to the caller's string. The
 * library takes float samples at a full volume of 1, so samples are scaled on the way in and back
 * on the way out.
 */
#include "platform/graph/src/pcm_converter.h"

extern "C" {
#include <libavutil/opt.h>
}

#include <algorithm>
#include <span>

#include "platform/graph/float_samples.h"

namespace nalto {
namespace {

// PcmLayout's equality compares pointers into this table, so a format must have exactly one entry.
// The two float formats share a library type and differ only in full_scale.
constexpr SampleFormat SampleFormats[] = {{"int16", AV_SAMPLE_FMT_S16},
                                          {"int32", AV_SAMPLE_FMT_S32},
                                          {"float32_1", AV_SAMPLE_FMT_FLT},
                                          {"float32_32768", AV_SAMPLE_FMT_FLT, 32768}};

// A stream chooses its own format, and these bound how much one of its frames can grow.
constexpr uint32_t MinRate = 1000;
constexpr uint32_t MaxRate = 768'000;
constexpr uint32_t MaxChannels = 32;

AVChannelLayout LayoutOf(const PcmLayout& format) {
  AVChannelLayout layout{};
  av_channel_layout_default(&layout, static_cast<int>(format.channels));
  return layout;
}

}  // namespace

const SampleFormat* FindSampleFormat(std::string_view name) {
  const auto* found = std::ranges::find(SampleFormats, name, &SampleFormat::name);
  return found == std::end(SampleFormats) ? nullptr : found;
}

PcmLayout PcmLayout::With(IValueBag* bag) const {
  PcmLayout format = *this;
  if (const uint32_t given = Lookup<uint32_t>(bag, u"sample_rate").value_or(0)) format.rate = given;
  if (const uint32_t given = Lookup<uint32_t>(bag, u"channels").value_or(0)) format.channels = given;
  if (const auto* given = FindSampleFormat(Lookup<std::string>(bag, u"sample_format").value_or(""))) {
    format.samples = given;
  }
  return format;
}

bool PcmLayout::IsPlayable() const {
  return rate >= MinRate && rate <= MaxRate && channels >= 1 && channels <= MaxChannels;
}

std::optional<PcmConverter> PcmConverter::Create(const PcmLayout& from, const PcmLayout& to) {
  // The limits also keep the casts to int below in range.
  if (!from.IsPlayable() || !to.IsPlayable()) return std::nullopt;
  PcmConverter converter(from, to);
  // A null resampler_ is what marks a pass-through for the other methods.
  if (from == to) return converter;

  AVChannelLayout from_layout = LayoutOf(from);
  AVChannelLayout to_layout = LayoutOf(to);
  SwrContext* resampler = nullptr;
  swr_alloc_set_opts2(&resampler, &to_layout, to.samples->type, static_cast<int>(to.rate), &from_layout,
                      from.samples->type, static_cast<int>(from.rate), 0, nullptr);
  // Ownership is taken before the checks, so that a failed return frees the context.
  converter.resampler_.reset(resampler);
  if (!resampler) return std::nullopt;
  // The 16-bit filter that it would choose for 16-bit samples is off by several steps.
  av_opt_set_sample_fmt(resampler, "internal_sample_fmt", AV_SAMPLE_FMT_FLTP, 0);
  // Options take effect at swr_init, so they have to be set before it.
  if (swr_init(resampler) < 0) return std::nullopt;
  return converter;
}

void PcmConverter::Convert(std::string input, std::string& output) {
  // Bytes after the last whole sample are dropped: 10 bytes of 16-bit stereo make 2 samples of 4
  // bytes.
  const size_t count = input.size() / from_.sample_size();
  if (!resampler_) {
    output.append(input, 0, count * from_.sample_size());
    return;
  }
  ScaleFloats(input, 1 / from_.samples->full_scale);
  const auto* bytes = reinterpret_cast<const uint8_t*>(input.data());
  Resample(&bytes, static_cast<int>(count), output);
}

void PcmConverter::Finish(std::string& output) {
  // A null input tells the library to flush.
  if (resampler_) Resample(nullptr, 0, output);
}

uint64_t PcmConverter::Delay() const { return resampler_ ? swr_get_delay(resampler_.get(), to_.rate) : 0; }

void PcmConverter::Resample(const uint8_t** input, int count, std::string& output) {
  const size_t start = output.size();
  // This is an upper bound, so the string is grown to it and then cut to what was made. An error
  // counts as 0 and appends nothing.
  const int room = std::max(0, swr_get_out_samples(resampler_.get(), count));
  output.resize(start + room * to_.sample_size());
  auto* bytes = reinterpret_cast<uint8_t*>(output.data() + start);
  const int made = std::max(0, swr_convert(resampler_.get(), &bytes, room, input, count));
  output.resize(start + made * to_.sample_size());
  // Only the new part is scaled; what the caller already had must not be scaled twice.
  ScaleFloats(std::span(output).subspan(start), to_.samples->full_scale);
}

}  // namespace nalto
