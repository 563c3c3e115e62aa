// Downloads: saving what an HTTP channel loads into a file, as it arrives.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/net/channel.h"

namespace nalto {

enum WebProgressState : uint32_t {
  STATE_STOP = 0x10,
  STATE_IS_REQUEST = 0x10000,
};

struct nsIWebProgressListener : nsISupports {
  static constexpr InterfaceId<nsIWebProgressListener> Iid{"570F39D1-EFD0-11D3-B093-00A024FFC08C"};

  // Called once, with STATE_IS_REQUEST | STATE_STOP, after the file has been closed. The status is a success
  // only if the file is complete.
  virtual Result OnStateChange(nsIRequest* request, uint32_t state_flags, Result status) = 0;

  // Called after each write. "Self" counts the bytes of this transfer, and "total" those of the whole file,
  // with what an earlier transfer left. A maximum that the server has not stated is -1.
  virtual Result OnProgressChange(nsIRequest* request, int64_t current_self, int64_t max_self,
                                  int64_t current_total, int64_t max_total) = 0;
};

inline constexpr std::string_view WebBrowserPersistContractId =
    PLATFORM_CONTRACT("embedding/browser/nsWebBrowserPersist;1");

enum PersistFlags : uint32_t {
  PERSIST_FLAGS_REPLACE_EXISTING_FILES =
      0x20,                                   // The whole content may take the place of what the file holds.
  PERSIST_FLAGS_CLEANUP_ON_FAILURE = 0x2000,  // A failure leaves no empty file; a partial one stays.
  PERSIST_FLAGS_APPEND_TO_FILE = 0x8000,      // A resumed channel's content continues the file.
};

// Makes one download. The file is not touched until the server has answered with the content: any other
// status ends the download with HttpError. While one download writes a file, another ends with FileLocked.
struct nsIWebBrowserPersist : nsISupports {
  static constexpr InterfaceId<nsIWebBrowserPersist> Iid{"B40D96C3-2E85-47F1-8A6E-D3C17F59E0A4"};

  virtual Result SetPersistFlags(uint32_t flags) = 0;

  // The listener, which may be null, is held until the download has ended.
  virtual Result SetProgressListener(nsIWebProgressListener* listener) = 0;

  // Opens the channel; InvalidArgument for one that is not HTTP.
  virtual Result SaveChannel(nsIChannel* channel, nsIFile* file) = 0;

  // Closes the file at once. Does nothing when no download runs.
  virtual Result CancelSave() = 0;
};

}  // namespace nalto
