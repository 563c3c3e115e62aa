// A channel: an ordered list of programmes under a title. Channels come from the back end, from a feed, or
// are kept by the client itself. All texts are UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/component/variant.h"

namespace nalto::koborvan {

struct IOrvanChannel;
struct IOrvanEntry;

// The bits of a channel's type.
enum ChannelTypeBit : uint32_t {
  ChannelTypePermanent = 1,      // Cannot be removed.
  ChannelTypeHidden = 2,         // Never listed.
  ChannelTypeOwnTag = 4,         // Its URN lies under the operator's channel tag.
  ChannelTypeLocalContents = 8,  // The client keeps its list of programmes.
  ChannelTypeUserChannel = 16,   // Made by the user, or loaded from an untrusted origin.
  ChannelTypeRegular = 32,
  ChannelTypeBeat = 64,
  ChannelTypeEditable = 128,  // Programmes may be removed from it.
  ChannelTypeFeed = 256,
  ChannelTypeTemporary = 512,  // Deleted at shutdown; set in memory only.
};

// What has changed about a channel.
enum ChannelChange : int32_t {
  ChangeGeneral = 0,
  ChangeOpenedEntry = 1,    // An opened link named a programme.
  ChangeOpenedChannel = 2,  // An opened link named a channel.
  ChangeContents = 3,       // Its programmes, or its place in the order.
  ChangeUrn = 4,            // The detail is the previous URN.
};

inline constexpr std::string_view ChannelUpdateTopic = "chan-update";

// For a program that waits for an update, which listeners may never hear of: the observer service carries
// this topic when one is over. The subject is the channel. The data is the loader's outcome, as in
// "update-failure 404", or empty if an update that was due could not start or updates are switched off.
inline constexpr std::string_view UpdateEndedTopic = "orvan-update-ended";

// A listener may add and remove listeners, or remove the channel, from inside its call. It hears of an update
// only if the channel is visible, and never of one that changed nothing.
struct IOrvanChannelListener : nsISupports {
  static constexpr InterfaceId<IOrvanChannelListener> Iid{"240D7DA7-CC8E-4721-96F7-03707FC0CFA9"};

  // The object is always null.
  virtual Result OnChannelChanged(IOrvanChannel* channel, nsISupports* object, ChannelChange what,
                                  std::string_view detail) = 0;
  // The topic is always ChannelUpdateTopic.
  virtual Result OnChannelUpdateFailed(std::string_view topic, std::string_view id) = 0;
  virtual Result OnChannelRemoved(std::string_view urn) = 0;
};

struct IOrvanChannel : nsISupports {
  static constexpr InterfaceId<IOrvanChannel> Iid{"9769D76E-CB11-49E9-B202-C15E26EE5598"};

  virtual Result GetId(std::string& id) = 0;
  virtual Result GetUrn(std::string& urn) = 0;
  // For user channels only. "urn:tv:<host>:channel:<escaped URL>" also says where updates come from.
  virtual Result SetUrn(std::string_view urn) = 0;

  // The user's own title and description take the place of the channel's, unless they are empty.
  virtual Result GetTitle(std::string& title) = 0;
  virtual Result SetTitle(std::string_view title) = 0;
  virtual Result GetDescription(std::string& description) = 0;
  virtual Result SetDescription(std::string_view description) = 0;

  virtual Result GetLogo(std::string& url) = 0;
  virtual Result GetInactiveLogo(std::string& url) = 0;
  virtual Result GetRatingAge(std::string& age) = 0;
  virtual Result IsOwn(bool* own) = 0;
  // Not hidden, and not empty.
  virtual Result IsVisible(bool* visible) = 0;
  virtual Result IsHidden(bool* hidden) = 0;
  virtual Result SetHidden(bool hidden) = 0;
  virtual Result GetEntryCount(int32_t* count) = 0;
  virtual Result GetTinyUrl(std::string& url) = 0;
  virtual Result IsEditable(bool* editable) = 0;
  // When it entered the catalogue, in milliseconds since 1970.
  virtual Result GetTimestamp(int64_t* time) = 0;
  virtual Result GetChannelType(uint32_t* type) = 0;
  // Changes the type in memory only.
  virtual Result SetChannelTypeValue(uint32_t type) = 0;
  virtual Result GetOverlay(std::string& uri) = 0;
  virtual Result GetUpdateUri(std::string& uri) = 0;

  // The key is a position, a "urn:" URN or an ID. Finding nothing is a success with a null entry.
  virtual Result GetEntry(nsIVariant* key, IOrvanEntry** entry) = 0;
  virtual Result RemoveEntry(std::string_view urn) = 0;

  virtual Result AddListener(IOrvanChannelListener* listener) = 0;
  virtual Result RemoveListener(IOrvanChannelListener* listener) = 0;
};

struct IOrvanLocalChannel : IOrvanChannel {
  static constexpr InterfaceId<IOrvanLocalChannel, IOrvanChannel> Iid{"046CD62D-8C2F-4695-A751-A83D21AC8E7A"};

  // Puts the programme last; one that the channel already lists keeps its place.
  virtual Result AddEntry(std::string_view id) = 0;
};

// Which of a feed's enclosures are fetched without being asked for.
enum DownloadPolicy : int32_t { DownloadNone = 0, DownloadNewest = 1, DownloadAll = 2 };

struct IOrvanFeedChannel : IOrvanChannel {
  static constexpr InterfaceId<IOrvanFeedChannel, IOrvanChannel> Iid{"9F2C9E18-EF32-4DCD-9553-CF1AA8297A90"};

  virtual Result GetDownloadPolicy(int32_t* policy) = 0;
  virtual Result SetDownloadPolicy(int32_t policy) = 0;
  // After how many days a downloaded file is removed; 0 for never.
  virtual Result GetExpirePolicy(int32_t* days) = 0;
  virtual Result SetExpirePolicy(int32_t days) = 0;
  virtual Result GetUrl(std::string& url) = 0;  // NOLINT(bugprone-virtual-near-miss): GetUrn is another.
};

}  // namespace nalto::koborvan
