// The component that brings channel documents and feeds into the database. Make one for each job. The HTTP
// loads of all loaders wait in one queue and run one at a time.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/component/observer.h"

namespace nalto {
struct mozIStorageConnection;
struct nsIFile;
struct nsIURI;
}  // namespace nalto

namespace nalto::koborvan {

inline constexpr std::string_view DataLoaderContractId = CLIENT_CONTRACT("orvandataloader;1");

// Every HTTP load ends with exactly one of these, and its reason in decimal as the data.
inline constexpr std::string_view UpdateSuccessTopic = "update-success";
inline constexpr std::string_view UpdateNopTopic = "update-nop";
inline constexpr std::string_view UpdateFailureTopic = "update-failure";

// Comes first, without data, when the server says that the document is gone for good.
inline constexpr std::string_view UpdateDeleteTopic = "update-delete";

// Any other reason is the HTTP status of a request that failed.
enum LoadReason : uint32_t {
  ReasonNone = 0,  // The request went well; if the load failed, the document was at fault.
  ReasonCannotOpen = 1,
  ReasonNoParser = 2,
  ReasonCannotLoadDetails = 3,
  ReasonBadFeed = 4,
  ReasonNoResponse = 5,  // Also for a load whose turn came after shutdown.
};

struct IOrvanDataLoader : nsISupports {
  static constexpr InterfaceId<IOrvanDataLoader> Iid{"35FAC6B8-6124-4C19-84CA-83DD67DDA349"};

  // The ID under which channel records are stored, whatever the document says.
  virtual Result SetChannelId(std::string_view id) = 0;

  // The update URI of a new channel whose record gives none; "%s" stands for its URN.
  virtual Result SetDetailUrl(std::string_view url) = 0;

  // Refuses a connection that is in a transaction. Without one the loader opens its own.
  virtual Result SetDatabase(mozIStorageConnection* connection) = 0;

  // Queues a load whose outcome goes to the observer. If the call fails, nothing is queued or reported.
  virtual Result LoadUrl(nsIURI* uri, std::string_view etag) = 0;

  // These commit a trusted document before they return, and tell the observer nothing.
  virtual Result LoadString(std::u16string_view text) = 0;
  virtual Result LoadFile(nsIFile* file) = 0;

  // Deletes the programmes that no channel lists.
  virtual Result PurgeOrphans() = 0;

  // Starts to load, from the back end, the programmes that some channel lists but the database lacks.
  virtual Result FetchMissingDetails(bool* found) = 0;

  // Whether a channel's record keeps the entity tag of its document.
  virtual Result GetCaptureETag(bool* capture) = 0;
  virtual Result SetCaptureETag(bool capture) = 0;

  // Whether a channel document that the cache served is left unread.
  virtual Result GetSkipUnmodified(bool* skip) = 0;
  virtual Result SetSkipUnmodified(bool skip) = 0;

  virtual Result GetObserver(nsIObserver** observer) = 0;
  virtual Result SetObserver(nsIObserver* observer) = 0;
};

}  // namespace nalto::koborvan
