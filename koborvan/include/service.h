// The catalogue's central service: the channels in the user's order, their programmes, and opening links. It
// needs a database of the current schema version. All texts are UTF-8.
#pragma once

#include "koborvan/include/channel.h"
#include "koborvan/include/entry.h"
#include "platform/component/array.h"

namespace nalto {
struct nsIURI;
}

namespace nalto::koborvan {

inline constexpr std::string_view OrvanServiceContractId = CLIENT_CONTRACT("orvanservice;1");

// What an opened link turned out to name.
enum OpenedKind : uint32_t {
  OpenedDocument = 0,  // A document or a feed: its first channel, and that channel's first programme.
  OpenedEntry = 1,     // A programme, with the channel that it was put in or else one that lists it, if any.
  OpenedChannel = 2,   // A channel, with its first programme.
};

// Why a link could not be opened: the load did not succeed (its reason number follows the prefix), or it did
// but brought nothing to show.
inline constexpr std::string_view OpenErrorLoadPrefix = "load:";
inline constexpr std::string_view OpenErrorHandle = "handle";

// Called once for each link that was accepted: from inside the call if nothing had to be loaded.
struct IOrvanOpenUrlCallback : nsISupports {
  static constexpr InterfaceId<IOrvanOpenUrlCallback> Iid{"0E7A35D1-C468-4B92-8F1D-52B6A09C7E43"};

  virtual Result OnResult(IOrvanChannel* channel, IOrvanEntry* entry, OpenedKind kind,
                          std::string_view detail) = 0;
  virtual Result OnError(std::string_view reason, std::string_view id) = 0;
};

struct IOrvanService : nsISupports {
  static constexpr InterfaceId<IOrvanService> Iid{"B49DDD10-1527-4A5C-A971-76A3F1922F27"};

  // The visible channels are those that a user interface lists, "Downloaded Feeds" last. A key is an index
  // into the list in question, or the URN or ID of any channel. Finding nothing is a success with null.
  virtual Result GetVisibleChannelCount(int32_t* count) = 0;
  virtual Result GetVisibleChannel(nsIVariant* key, IOrvanChannel** channel) = 0;
  virtual Result GetChannelCount(uint32_t* count) = 0;
  virtual Result GetChannel(nsIVariant* key, IOrvanChannel** channel) = 0;
  virtual Result HasChannel(std::string_view urn, bool* has) = 0;
  virtual Result GetVisibleChannelIndex(std::string_view urn, int32_t* index) = 0;

  // Finding nothing is a success with null.
  virtual Result GetEntry(std::string_view id_or_urn, IOrvanEntry** entry) = 0;

  // The same as AddLink.
  virtual Result OpenLink(std::string_view url, IOrvanOpenUrlCallback* callback) = 0;
  virtual Result RemoveChannel(std::string_view urn) = 0;
  // Brings the channel's timer forward; the update itself comes a moment later.
  virtual Result UpdateChannelNow(std::string_view urn) = 0;
  virtual Result GetTinyUrlByUrn(std::string_view entry_urn, std::string& url) = 0;
  // OpenUrl with the built-in channel of links as the target.
  virtual Result AddLink(std::string_view url, IOrvanOpenUrlCallback* callback) = 0;
  // Opens a URL, URN or ID. A programme is added to the target, if there is one.
  virtual Result OpenUrl(std::string_view url, IOrvanLocalChannel* target,
                         IOrvanOpenUrlCallback* callback) = 0;
  // The overlay for a programme as shown in a channel, or by itself. Finding nothing leaves the text alone.
  virtual Result GetOverlay(std::string_view entry_urn, std::string_view channel_urn, std::string& uri) = 0;
  // Moves a channel to the place of the one that is shown at the index.
  virtual Result MoveChannel(std::string_view urn, int32_t visible_index) = 0;
  virtual Result IsTinyUrl(std::string_view url, bool* is) = 0;

  // These listeners hear of every channel.
  virtual Result AddListener(IOrvanChannelListener* listener) = 0;
  virtual Result RemoveListener(IOrvanChannelListener* listener) = 0;

  virtual Result GetDetailUrl(std::string_view id, nsIURI** uri) = 0;
  // Spreads an update of every channel over the next ten minutes. The arguments are not used.
  virtual Result RefreshAllChannels(nsISupports*, nsISupports*) = 0;
  virtual Result GetChannelForEntry(IOrvanEntry* entry, IOrvanChannel** channel) = 0;
  virtual Result CreateLocalChannel(std::string_view title, std::string_view description,
                                    IOrvanChannel** channel) = 0;
  // The programmes last watched between two times, in milliseconds since 1970, newest first. A `before` or a
  // limit of 0 sets no bound. The count is of all history in that span, whatever the offset and the limit.
  virtual Result QueryHistory(int64_t after, int64_t before, int32_t offset, int32_t limit, int32_t* count,
                              nsIArray** entries) = 0;
  virtual Result GetTinyUrl(std::string_view id, std::string& url) = 0;
};

}  // namespace nalto::koborvan
