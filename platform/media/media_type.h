// How DirectShow and the Windows Media reader describe decoded video and audio, and how they count time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

#include "platform/component/id.h"

namespace nalto {

// Times are in units of 100 ns.
inline constexpr int64_t ReferenceTimePerMs = 10'000;

inline constexpr Id MEDIATYPE_Video{"73646976-0000-0010-8000-00AA00389B71"};
inline constexpr Id MEDIATYPE_Audio{"73647561-0000-0010-8000-00AA00389B71"};
inline constexpr Id MEDIASUBTYPE_PCM{"00000001-0000-0010-8000-00AA00389B71"};
// The bytes B, G, R, A, in rows from the bottom up with no gap between them.
inline constexpr Id MEDIASUBTYPE_RGB32{"5E0C6A41-93B7-4D28-A1F5-7C34D9E8B260"};

// Which structure a format block holds.
inline constexpr Id FORMAT_VideoInfo{"A3D17F52-6C08-4B9E-8E47-20B5C1F9D673"};
inline constexpr Id FORMAT_VideoInfo2{"C84B29E0-1F6D-47A3-B5D2-9E07A63C4F18"};
inline constexpr Id FORMAT_WaveFormatEx{"7F92E5B3-D84A-4C61-9037-B6E1F28A05DC"};

struct RECT {
  int32_t left, top, right, bottom;
};

struct BITMAPINFOHEADER {
  uint32_t size;
  int32_t width;
  int32_t height;
  uint16_t planes;
  uint16_t bits_per_pixel;
  uint32_t compression;
  uint32_t image_size;
  uint32_t resolution_and_palette[4];
};

struct VIDEOINFOHEADER {
  RECT source;
  RECT target;
  uint32_t rates[4];
  BITMAPINFOHEADER bitmap;
};
static_assert(offsetof(VIDEOINFOHEADER, bitmap.width) == 52);

struct VIDEOINFOHEADER2 {
  RECT source;
  RECT target;
  uint32_t rates[4];
  uint32_t display_hints[6];
  BITMAPINFOHEADER bitmap;
};
static_assert(offsetof(VIDEOINFOHEADER2, bitmap.width) == 76);

inline constexpr uint16_t WaveFormatPcm = 1;

struct WAVEFORMATEX {
  uint16_t format_tag;
  uint16_t channels;
  uint32_t samples_per_second;
  uint32_t bytes_per_second;
  uint16_t block_align;
  uint16_t bits_per_sample;
};

// It does not own its format block.
struct AM_MEDIA_TYPE {
  Id major_type;
  Id subtype;
  bool fixed_size_samples;
  Id format_type;
  uint32_t format_size;
  const void* format;
};

// The format block read as a Format; nothing when there is none, or when it is shorter than the bytes that
// the caller needs. Fields past the block's end are zero.
template <class Format>
std::optional<Format> ReadFormat(const AM_MEDIA_TYPE& type, size_t needed = sizeof(Format)) {
  if (!type.format || type.format_size < needed) return std::nullopt;
  Format format{};
  std::memcpy(&format, type.format, type.format_size < sizeof format ? type.format_size : sizeof format);
  return format;
}

}  // namespace nalto
