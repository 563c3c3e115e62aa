// What the catalogue service does with single programmes.
#include "koborvan/src/channels/stored_channel.h"
#include "koborvan/src/entries/kob_entry.h"
#include "koborvan/src/entries/live_entry.h"
#include "koborvan/src/feeds/feed_entry.h"
#include "koborvan/src/service/key.h"
#include "koborvan/src/service/orvan_service.h"

namespace nalto::koborvan {
namespace {

template <class Entry>
Ref<IOrvanEntry> Loaded(Ref<Entry> entry, const Database& database, std::string_view id) {
  if (Failed(entry->Load(database, id))) return nullptr;
  return entry;
}

}  // namespace

Ref<IOrvanEntry> OrvanService::LoadEntryObject(std::string_view id) {
  if (OrvanFeedEntry* held = HeldDownload(id)) return Loaded(Ref(held), database_, id);
  int32_t type = EntryTypeCatalogue;
  if (Failed(database_.Select("SELECT Type FROM entry WHERE ID = ?1", id).First(type))) return nullptr;
  switch (type) {
    case EntryTypeFeed:
      return Loaded(MakeRef<OrvanFeedEntry>(this), database_, id);
    case EntryTypeLive:
      return Loaded(MakeRef<OrvanLiveEntry>(), database_, id);
    default:
      return Loaded(MakeRef<OrvanKobEntry>(), database_, id);
  }
}

void OrvanService::HoldDownload(std::string_view id, OrvanFeedEntry* entry) {
  downloads_.insert_or_assign(std::string(id), entry);
}

void OrvanService::ReleaseDownload(std::string_view id) {
  // The node outlives the change to the map, in case the entry's end brings a listener back here.
  const auto released = downloads_.extract(std::string(id));
}

OrvanFeedEntry* OrvanService::HeldDownload(std::string_view id) const {
  const auto found = downloads_.find(id);
  return found == downloads_.end() ? nullptr : found->second.get();
}

Result OrvanService::GetEntry(std::string_view id_or_urn, IOrvanEntry** entry) {
  if (id_or_urn.empty()) return Result::InvalidArgument;
  TRY(Answer(entry, nullptr));
  if (!IsUrn(id_or_urn)) return LoadEntryObject(id_or_urn).CopyTo(entry);
  std::string id;
  TRY(database_.Select("SELECT ID FROM entry WHERE URN = ?1", id_or_urn).FirstIfAny(id));
  return LoadEntryObject(id).CopyTo(entry);
}

Result OrvanService::GetChannelForEntry(IOrvanEntry* entry, IOrvanChannel** channel) {
  TRY(Answer(channel, nullptr));
  if (!entry) return Result::NullPointer;
  std::string entry_id;
  TRY(entry->GetId(entry_id));

  bool listed = false;
  std::string channel_id;
  TRY(database_.Select("SELECT cID FROM channel_entries WHERE pID = ?1 ORDER BY cID", entry_id)
          .Find(listed, channel_id));
  if (!listed) return Result::Ok;
  const Ref<StoredChannel> found = FindChannelById(channel_id);
  return found ? Ref(found->Interface()).CopyTo(channel) : Result::Failure;
}

Result OrvanService::GetOverlay(std::string_view entry_urn, std::string_view channel_urn, std::string& uri) {
  if (entry_urn.empty()) return Result::InvalidArgument;
  if (channel_urn.empty()) {
    return database_.Select("SELECT Overlay FROM entry WHERE URN = ?1", entry_urn).FirstIfAny(uri);
  }

  bool listed = false;
  std::string of_channel;
  std::string of_entry;
  std::string of_membership;
  uint32_t type = 0;
  TRY(database_
          .Select("SELECT c.Overlay, e.Overlay, m.Overlay, ChannelType "
                  "FROM channel AS c, entry AS e, channel_entries AS m, channel_localdata AS l "
                  "WHERE c.URN = ?1 AND e.URN = ?2 AND pID = e.ID AND cID = c.ID AND cID = l.ID",
                  channel_urn, entry_urn)
          .Find(listed, of_channel, of_entry, of_membership, type));
  if (!listed) return Result::Ok;
  if (!of_membership.empty()) return Answer(&uri, of_membership);
  const bool channel_wins = of_entry.empty() || (type & ChannelTypeUserChannel && !of_channel.empty());
  return Answer(&uri, channel_wins ? of_channel : of_entry);
}

Result OrvanService::QueryHistory(int64_t after, int64_t before, int32_t offset, int32_t limit,
                                  int32_t* count, nsIArray** entries) {
  return GetHistory()->QueryHistory(after, before, offset, limit, count, entries);
}

}  // namespace nalto::koborvan
