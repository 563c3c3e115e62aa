// The service that applies the feed channels' download and expiry policies, every two minutes, and lets the
// user interface take feed items over.
#pragma once

#include "koborvan/include/feed_entry.h"

namespace nalto::koborvan {

inline constexpr std::string_view OrvanFeedServiceContractId = CLIENT_CONTRACT("orvanfeedservice;1");
inline constexpr Id OrvanFeedServiceClassId{"FFB2C339-276B-49E4-B616-5B7E41BBF48E"};

// Plays or opens some feed items by itself, in place of a download.
struct IOrvanFeedHandler : nsISupports {
  static constexpr InterfaceId<IOrvanFeedHandler> Iid{"6C1F8B47-92D3-4E05-A7B8-3D50E9C4F216"};

  // What the entries that it takes answer as their handler kind; not 0.
  virtual Result GetKind(int32_t* kind) = 0;
  virtual Result CanHandle(IOrvanFeedEntry* entry, bool* can) = 0;
  virtual Result Handle(IOrvanFeedEntry* entry, nsIObserver* observer) = 0;
};

struct IOrvanFeedService : nsISupports {
  static constexpr InterfaceId<IOrvanFeedService> Iid{"FFB2C339-276B-49E4-B616-5B7E41BBF61A"};

  // Applies the policies at once. Unexpected if the service is disabled.
  virtual Result RunNow() = 0;

  // These listeners hear of every download that stops at 0 or at 100 percent.
  virtual Result AddListener(IOrvanDownloadListener* listener) = 0;
  virtual Result RemoveListener(IOrvanDownloadListener* listener) = 0;

  virtual Result AddHandler(IOrvanFeedHandler* handler) = 0;

  // Marks the entry with the kind of the first handler that can take it. Given an observer, that handler is
  // also told to handle it; if none does, the observer is called with the entry and an empty topic.
  virtual Result HandleEntry(IOrvanFeedEntry* entry, nsIObserver* observer) = 0;
};

}  // namespace nalto::koborvan
