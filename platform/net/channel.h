// Channels, each of which loads one URI once, and the listeners that receive what they load.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/net/streams.h"
#include "platform/net/uri.h"

namespace nalto {

struct nsIRequest : nsISupports {
  static constexpr InterfaceId<nsIRequest> Iid{"8C5A03E9-B172-4E68-A4D1-59F7C2E6B08D"};

  // Ok until the request fails or is cancelled; then the first such failure.
  virtual Result GetStatus(Result* status) = 0;

  // The status must be a failure. No more data is delivered, and the listener hears the end, with this
  // status, on a later turn of the loop. A request that has ended stays as it is.
  virtual Result Cancel(Result status) = 0;
};

struct nsIRequestObserver : nsISupports {
  static constexpr InterfaceId<nsIRequestObserver> Iid{"FD91E2E0-1481-11D3-9333-00104BA0FD40"};

  virtual Result OnStartRequest(nsIRequest* request, nsISupports* context) = 0;
  virtual Result OnStopRequest(nsIRequest* request, nsISupports* context, Result status) = 0;
};

// Hears one start, any data, and one stop, whatever becomes of the request, and never from inside a call of
// its own to the channel. A failure answered to the start or to data cancels the request with that status; a
// failure answered to the stop keeps the response out of the cache, so that it counts as new the next time.
struct nsIStreamListener : nsIRequestObserver {
  static constexpr InterfaceId<nsIStreamListener, nsIRequestObserver> Iid{
      "1A637020-1482-11D3-9333-00104BA0FD40"};

  // The stream holds `count` bytes, for the length of the call.
  virtual Result OnDataAvailable(nsIRequest* request, nsISupports* context, nsIInputStream* stream,
                                 uint64_t offset, uint32_t count) = 0;
};

enum LoadFlags : uint32_t {
  LOAD_BYPASS_CACHE = 0x200,  // The cache is neither read nor written.
  VALIDATE_ALWAYS = 0x800,    // A cached copy is used only once the server has confirmed it; the default.
};

struct nsIChannel : nsIRequest {
  static constexpr InterfaceId<nsIChannel, nsIRequest> Iid{"C63A055A-A676-4E71-BF3C-6CFA11082018"};

  // The URI that the channel was made for, and the one that answers, which differs after a redirect.
  virtual Result GetOriginalURI(nsIURI** uri) = 0;
  virtual Result GetURI(nsIURI** uri) = 0;

  virtual Result SetLoadFlags(uint32_t flags) = 0;

  // Starts the load. The channel keeps itself, the listener and the context alive until it has told the end.
  virtual Result AsyncOpen(nsIStreamListener* listener, nsISupports* context) = 0;

  // The content as a stream, for a channel of a local file; NotImplemented for HTTP.
  virtual Result Open(nsIInputStream** stream) = 0;
};

}  // namespace nalto
