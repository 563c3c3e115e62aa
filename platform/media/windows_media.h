// The synchronous reader of the Windows Media Format: it decodes an ASF stream one sample at a time, on the
// caller's thread, and reads through nothing but the IStream that it is given.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/media/com.h"
#include "platform/media/media_type.h"

namespace nalto {

using WM_MEDIA_TYPE = AM_MEDIA_TYPE;

inline constexpr Id WMMEDIATYPE_Video = MEDIATYPE_Video;
inline constexpr Id WMMEDIATYPE_Audio = MEDIATYPE_Audio;
inline constexpr Id WMMEDIASUBTYPE_RGB32 = MEDIASUBTYPE_RGB32;
inline constexpr Id WMFORMAT_VideoInfo = FORMAT_VideoInfo;

struct INSSBuffer : IUnknown {
  static constexpr InterfaceId<INSSBuffer> Iid{"B3F8512D-60AC-4E97-82D1-4C7E9A0B63F5"};

  virtual Result GetBufferAndLength(uint8_t** data, uint32_t* length) = 0;
};

// One of the formats in which an output can be had.
struct IWMOutputMediaProps : IUnknown {
  static constexpr InterfaceId<IWMOutputMediaProps> Iid{"0E6A49C1-F572-4B38-9D0C-A81357E2D4B6"};

  // Writes the type, and its format block behind it, into a buffer of the given size; the size becomes what
  // that takes.
  virtual Result GetMediaType(WM_MEDIA_TYPE* type, uint32_t* size) = 0;
};

enum class AttributeType { QuadWord };

struct IWMHeaderInfo : IUnknown {
  static constexpr InterfaceId<IWMHeaderInfo> Iid{"85D3C07E-2B14-49FA-B760-1E5F8D92A3C4"};

  // The one attribute is "Duration", of stream 0: the file as a whole.
  virtual Result GetAttributeByName(uint16_t* stream, std::u16string_view name, AttributeType* type,
                                    void* value, uint16_t* length) = 0;
};

// Outputs and formats count from 0, streams from 1.
struct IWMSyncReader : IUnknown {
  static constexpr InterfaceId<IWMSyncReader> Iid{"5C19E7A4-D80B-4632-AF45-73B0C6D1982E"};

  virtual Result OpenStream(IStream* stream) = 0;
  virtual Result Close() = 0;

  virtual Result GetOutputCount(uint32_t* count) = 0;
  virtual Result GetOutputFormatCount(uint32_t output, uint32_t* count) = 0;
  virtual Result GetOutputFormat(uint32_t output, uint32_t format, IWMOutputMediaProps** properties) = 0;
  virtual Result SetOutputProps(uint32_t output, IWMOutputMediaProps* properties) = 0;
  virtual Result GetStreamNumberForOutput(uint32_t output, uint16_t* stream) = 0;

  // The duration must be 0, which reads to the end.
  virtual Result SetRange(uint64_t start, int64_t duration) = 0;

  // NoMoreSamples at the stream's end. The last four places may be null.
  virtual Result GetNextSample(uint16_t stream, INSSBuffer** sample, uint64_t* time, uint64_t* duration,
                               uint32_t* flags, uint32_t* output, uint16_t* sample_stream) = 0;
};

inline constexpr uint32_t RightPlayback = 1;

// Protected content is not read, so the certificate must be null.
Result WMCreateSyncReader(IUnknown* certificate, uint32_t rights, IWMSyncReader** reader);

}  // namespace nalto
