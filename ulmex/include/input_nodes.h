// The controls of the nodes that play ordinary media files. Each node has the source ports of "type" "video"
// and "audio", which are pulled, and one sink port; connecting a picture allocator to that starts the node.
#pragma once

#include <cstdint>
#include <string>

#include "platform/net/uri.h"

namespace nalto::ulmex {

// How the three controls begin. Times are in milliseconds.
struct InputControl : nsISupports {
  virtual Result Seek(int64_t position) = 0;
  virtual Result GetCurrentPosition(int64_t* position) = 0;
  virtual Result GetDuration(int64_t* duration) = 0;
};

// "quicktime". Its parameters are "sample_rate", "samples" and "channels", which must be 2. Ask for the audio
// port before connecting the allocator.
struct IQuicktimeInputControl : InputControl {
  static constexpr InterfaceId<IQuicktimeInputControl> Iid{"B74BA4AD-F930-4777-963D-98DE2D588237"};

  virtual Result GetURI(nsIURI** uri) = 0;
  // Before the allocator is connected.
  virtual Result SetURI(nsIURI* uri) = 0;
};

// "directshow". It has no parameters, and gives the audio in the medium's own rate.
struct IDirectShowAdapterControl : InputControl {
  static constexpr InterfaceId<IDirectShowAdapterControl> Iid{"B74BA4AD-F930-4777-963D-98DE2D588261"};

  virtual Result GetURI(nsIURI** uri) = 0;
  // Before the node is added to a graph.
  virtual Result SetURI(nsIURI* uri) = 0;
  // Why the medium could not be rendered.
  virtual Result GetErrorText(std::string& text) = 0;
};

// "asf". Its parameters are "sample_rate", "samples" and "channels". Connect an ISeekableByteSource before
// the allocator.
struct IAsfDecoderControl : InputControl {
  static constexpr InterfaceId<IAsfDecoderControl> Iid{"6BAF2E1F-114D-43DC-9C37-B6C0E523D5C6"};
};

}  // namespace nalto::ulmex
