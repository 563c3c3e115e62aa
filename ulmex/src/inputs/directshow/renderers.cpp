/*
 * Ends the filter graph with one renderer for pictures and one for sound. Each first refuses media
 * types the node cannot use, then takes what it needs from the agreed type: the picture size is
 * kept here, while the audio format goes to the node. Samples that follow are handed to the node
 * with their start time in milliseconds. After Detach there is no owner, and samples are dropped
 * while still reporting success.
 */
#include "ulmex/src/inputs/directshow/renderers.h"

#include "ulmex/src/inputs/directshow/directshow_adapter_node.h"

namespace nalto::ulmex {
namespace {

// A video format block is read as far as the bitmap's height.
constexpr size_t VideoFormatBytesRead = offsetof(VIDEOINFOHEADER2, bitmap.planes);

// The span points into the sample and must not be kept beyond it, which is why the node copies the
// bytes. It is empty if the sample gives no pointer.
std::span<const uint8_t> BytesOf(IMediaSample* sample) {
  uint8_t* data = nullptr;
  if (Failed(sample->GetPointer(&data))) return {};
  return {data, sample->GetActualDataLength()};
}

int64_t MillisecondsOf(IMediaSample* sample) {
  int64_t start = 0;
  int64_t end = 0;
  sample->GetTime(&start, &end);
  return start / ReferenceTimePerMs;
}

}  // namespace

Result DirectShowVideoRenderer::CheckMediaType(const AM_MEDIA_TYPE& type) {
  const bool accepted =
      type.major_type == MEDIATYPE_Video && type.fixed_size_samples && type.subtype == MEDIASUBTYPE_RGB32;
  return accepted ? Result::Ok : Result::InvalidArgument;
}

Result DirectShowVideoRenderer::SetMediaType(const AM_MEDIA_TYPE& type) {
  const auto format = ReadFormat<VIDEOINFOHEADER2>(type, VideoFormatBytesRead);
  if (!format) return Result::InvalidArgument;
  const bool has_size = format->bitmap.width != 0 && format->bitmap.height != 0;
  // If either bitmap dimension is 0, both come from the source rectangle: a 0 by 0 bitmap with
  // right 720 and bottom 576 gives 720 by 576.
  const uint32_t width = has_size ? format->bitmap.width : format->source.right;
  const uint32_t height = has_size ? format->bitmap.height : format->source.bottom;
  // Keeps the picture's byte count within 32 bits. A negative height, which marks a top-down
  // bitmap, turns into a huge unsigned number and is refused here too.
  if (uint64_t{width} * height > UINT32_MAX / BytesPerPixel) return Result::InvalidArgument;
  // Stored only after the checks, so a refused type leaves the earlier size in force.
  width_ = width;
  height_ = height;
  return CBaseRenderer::SetMediaType(type);
}

Result DirectShowVideoRenderer::DoRenderSample(IMediaSample* sample) {
  if (owner_) owner_->AddVideoFrame(BytesOf(sample), width_, height_, MillisecondsOf(sample));
  return Result::Ok;
}

Result DirectShowAudioRenderer::CheckMediaType(const AM_MEDIA_TYPE& type) {
  if (type.major_type != MEDIATYPE_Audio) return Result::InvalidArgument;
  const auto format = ReadFormat<WAVEFORMATEX>(type);
  // Rate and channel count are left open, because SetMediaType passes them on to the node.
  const bool accepted = type.subtype == MEDIASUBTYPE_PCM && format && format->bits_per_sample == 16;
  return accepted ? Result::Ok : Result::TypeNotAccepted;
}

Result DirectShowAudioRenderer::SetMediaType(const AM_MEDIA_TYPE& type) {
  // Without a format block there is nothing to publish, and the node keeps the format it had.
  if (!type.format) return Result::Ok;
  const auto format = ReadFormat<WAVEFORMATEX>(type);
  if (!format) return Result::TypeNotAccepted;
  if (owner_) owner_->PublishAudioFormat(format->samples_per_second, format->channels);
  return CBaseRenderer::SetMediaType(type);
}

Result DirectShowAudioRenderer::DoRenderSample(IMediaSample* sample) {
  if (owner_) owner_->AddAudioFrame(BytesOf(sample), MillisecondsOf(sample));
  return Result::Ok;
}

}  // namespace nalto::ulmex
