// DirectShow: a filter graph that decodes a file or an http(s) URL into the renderers added to it. Each
// stream has a thread of its own, which delivers a sample shortly before the graph's clock reaches it. The
// graph is built and controlled from one thread; GetState alone may also be called by the renderers.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/media/com.h"
#include "platform/media/media_type.h"

namespace nalto {

inline constexpr Id CLSID_FilterGraph{"2B7E94C6-05A1-4F3D-8C69-E4D0713A58BF"};
inline constexpr Id TIME_FORMAT_MEDIA_TIME{"91C5D038-7AE2-4B64-A7F0-3D86B2E41C95"};

struct IMediaSample : IUnknown {
  static constexpr InterfaceId<IMediaSample> Iid{"6D40B8F7-E319-42C5-95AB-08F7C26D3E14"};

  virtual Result GetPointer(uint8_t** data) = 0;
  virtual uint32_t GetActualDataLength() = 0;
  // Counted from the start of the medium, also after a seek.
  virtual Result GetTime(int64_t* start, int64_t* end) = 0;
};

// The only filters that a graph takes are renderers, so a filter is also its one input.
struct IBaseFilter : IUnknown {
  static constexpr InterfaceId<IBaseFilter> Iid{"F15A7C82-49D6-4E0B-B328-6A9C50E7D1F3"};

  // Fails if the filter has a stream already, or does not take the type.
  virtual Result Connect(const AM_MEDIA_TYPE& type) = 0;
  virtual Result Receive(IMediaSample* sample) = 0;
};

struct IGraphBuilder : IUnknown {
  static constexpr InterfaceId<IGraphBuilder> Iid{"38E6F1A9-B25C-4D70-8F13-C7A4096E2BD5"};

  virtual Result AddFilter(IBaseFilter* filter, std::u16string_view name) = 0;

  // Offers the medium's video and audio to the filters. It succeeds if either is taken. There are no play
  // lists: the second argument must be null.
  virtual Result RenderFile(std::u16string_view path_or_url, const char16_t* play_list) = 0;
};

enum class FilterState { Stopped, Paused, Running };

// Once Pause or Stop has returned, no sample is on its way into a renderer.
struct IMediaControl : IUnknown {
  static constexpr InterfaceId<IMediaControl> Iid{"D7093E5B-8C41-4A26-9BE8-51F2A6C3074D"};

  virtual Result Run() = 0;
  virtual Result Pause() = 0;
  virtual Result Stop() = 0;
  virtual Result GetState(int32_t timeout_ms, FilterState* state) = 0;
};

enum SeekingFlags : uint32_t { AM_SEEKING_NoPositioning = 0, AM_SEEKING_AbsolutePositioning = 1 };

struct IMediaSeeking : IUnknown {
  static constexpr InterfaceId<IMediaSeeking> Iid{"4AC2860F-3D97-4158-A6E4-9B1D7F05C832"};

  virtual Result SetTimeFormat(const Id& format) = 0;
  // A stop position cannot be set.
  virtual Result SetPositions(const int64_t* current, SeekingFlags current_flags, const int64_t* stop,
                              SeekingFlags stop_flags) = 0;
  // It equals the duration when every stream has been delivered to its end, and not before.
  virtual Result GetCurrentPosition(int64_t* position) = 0;
  // Of a medium that does not tell its duration: 0 until it has ended.
  virtual Result GetDuration(int64_t* duration) = 0;
};

inline constexpr uint32_t MaxErrorTextLength = 160;

// Writes the words for a failure of the graph, and gives their length; 0 for any other code.
uint32_t AMGetErrorTextA(Result result, char* buffer, uint32_t size);

}  // namespace nalto
