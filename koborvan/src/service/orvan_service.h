// The catalogue service. It holds an object for every stored channel, in the user's order, and the feed
// entries that are being downloaded. They hold the service in turn; shutdown ends that.
//
// Its methods lie in three files: orvan_service.cpp has its life and the channel list,
// orvan_service_entries.cpp the programmes, and orvan_service_links.cpp the links.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "koborvan/include/service.h"
#include "platform/component/implements.h"
#include "platform/component/observer.h"
#include "platform/storage/database.h"

namespace nalto::koborvan {

class OrvanFeedEntry;
class OrvanNewFeedsChannel;
class StoredChannel;

class OrvanService final : public Implements<IOrvanService, nsIObserver, IOrvanChannelListener> {
 public:
  OrvanService();
  ~OrvanService() override;

  // Without preferences it succeeds, but leaves the service with no database and no channels.
  Result Init();

  Result GetVisibleChannelCount(int32_t* count) override { return Answer(count, visible_.size()); }
  Result GetVisibleChannel(nsIVariant* key, IOrvanChannel** channel) override;
  Result GetChannelCount(uint32_t* count) override { return Answer(count, channels_.size()); }
  Result GetChannel(nsIVariant* key, IOrvanChannel** channel) override;
  Result HasChannel(std::string_view urn, bool* has) override;
  Result GetVisibleChannelIndex(std::string_view urn, int32_t* index) override;
  Result GetEntry(std::string_view id_or_urn, IOrvanEntry** entry) override;
  Result OpenLink(std::string_view url, IOrvanOpenUrlCallback* callback) override;
  Result RemoveChannel(std::string_view urn) override;
  Result UpdateChannelNow(std::string_view urn) override;
  Result GetTinyUrlByUrn(std::string_view entry_urn, std::string& url) override;
  Result AddLink(std::string_view url, IOrvanOpenUrlCallback* callback) override;
  Result OpenUrl(std::string_view url, IOrvanLocalChannel* target, IOrvanOpenUrlCallback* callback) override;
  Result GetOverlay(std::string_view entry_urn, std::string_view channel_urn, std::string& uri) override;
  Result MoveChannel(std::string_view urn, int32_t visible_index) override;
  Result IsTinyUrl(std::string_view url, bool* is) override;
  Result AddListener(IOrvanChannelListener* listener) override;
  Result RemoveListener(IOrvanChannelListener* listener) override;
  Result GetDetailUrl(std::string_view id, nsIURI** uri) override;
  Result RefreshAllChannels(nsISupports*, nsISupports*) override;
  Result GetChannelForEntry(IOrvanEntry* entry, IOrvanChannel** channel) override;
  Result CreateLocalChannel(std::string_view title, std::string_view description,
                            IOrvanChannel** channel) override;
  Result QueryHistory(int64_t after, int64_t before, int32_t offset, int32_t limit, int32_t* count,
                      nsIArray** entries) override;
  Result GetTinyUrl(std::string_view id, std::string& url) override;

  // Hears the shutdown.
  Result Observe(nsISupports* subject, std::string_view topic, std::u16string_view data) override;

  // The service is the first to hear of a change, so that the other listeners find the visible list up to
  // date.
  Result OnChannelChanged(IOrvanChannel*, nsISupports*, ChannelChange, std::string_view) override;
  Result OnChannelUpdateFailed(std::string_view, std::string_view) override { return Result::Ok; }
  Result OnChannelRemoved(std::string_view) override { return Result::Ok; }

  // Without a connection after shutdown.
  const Database& database() const { return database_; }

  // These give null for a channel that is not listed.
  Ref<StoredChannel> FindChannelById(std::string_view id) const;
  Ref<StoredChannel> FindChannelByUrn(std::string_view urn) const;
  Ref<StoredChannel> FindChannelByIdOrUrn(std::string_view text) const;

  // Lists the channels that a loader has brought into the database, and arms their timers.
  Result LoadNewChannels();
  void RebuildVisibleChannels();

  // The entry of the programme's kind, loaded; null if it cannot be.
  Ref<IOrvanEntry> LoadEntryObject(std::string_view id);

  // The public ID of a back-end programme that the catalogue holds; otherwise empty.
  std::string FindEntryByPublicId(std::string_view id_or_urn) const;

  // While an entry is held, it is the object that LoadEntryObject gives for its ID.
  void HoldDownload(std::string_view id, OrvanFeedEntry* entry);
  void ReleaseDownload(std::string_view id);
  OrvanFeedEntry* HeldDownload(std::string_view id) const;
  void OnDownloadRemoved(std::string_view id);

 private:
  Result Start();
  void ShutDown();
  Result LoadChannels();
  Result CreateChannelObject(const std::string& id, Ref<StoredChannel>& channel);
  Result ResolveChannelRef(nsIVariant* ref, bool visible, IOrvanChannel** channel) const;
  bool FindChannelByPublicId(std::string_view id_or_urn) const;

  Database database_;
  std::vector<Ref<StoredChannel>> channels_;
  std::vector<Ref<IOrvanChannel>> visible_;
  Ref<OrvanNewFeedsChannel> new_feeds_;
  std::map<std::string, Ref<OrvanFeedEntry>, std::less<>> downloads_;
  int32_t initial_update_delay_ms_ = 120'000;
  bool disable_updates_ = false;
};

}  // namespace nalto::koborvan
