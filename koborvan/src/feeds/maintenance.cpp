/*
 * A pass reads the policies of the feed channels, plans a list of tasks from the state and
 * progress of their items, and carries the tasks out only when the planning is done. The database
 * narrows the items down first, so that entry objects are needed only for those that may have
 * something to do. The entries themselves do the downloading and removing.
 */
#include "koborvan/src/feeds/maintenance.h"

#include "koborvan/include/feed_entry.h"
#include "koborvan/include/service.h"
#include "platform/component/managers.h"
#include "platform/component/timer.h"

namespace nalto::koborvan {
namespace {

struct Feed {
  std::string id;
  int32_t download_policy;
  int32_t expire_days;
};

// Holds a reference, so the entry lives from the planning until its action has run.
struct Task {
  Ref<IOrvanFeedEntry> entry;
  Result (IOrvanFeedEntry::*action)();
};

// The items that the download policy asks for and those that have a file, in the channel's order. The pass
// has nothing to do with the others, however many they are, so it does not read them.
Result SelectItemsOfInterest(const Database& database, const Feed& feed, std::vector<std::string>& ids) {
  constexpr int NoLimit = -1;
  // The number goes into LIMIT, where SQLite takes a negative value as no limit. With 0 the first
  // half of the query yields nothing and only items with a file remain. UNION merges an item that
  // both halves find at the same position.
  const int wanted = feed.download_policy == DownloadAll      ? NoLimit
                     : feed.download_policy == DownloadNewest ? 1
                                                              : 0;
  return database
      .Select(
          "SELECT * FROM (SELECT pID, Position FROM channel_entries, entry AS e, feedentry AS f "
          "  WHERE cID = ?1 AND pID = e.ID AND pID = f.ID AND e.Type = ?2 ORDER BY Position LIMIT ?3) "
          "UNION SELECT pID, Position FROM feedentry CROSS JOIN channel_entries "
          "  WHERE LocalFile NOTNULL AND LocalFile <> '' AND pID = ID AND cID = ?1 "
          "ORDER BY Position",
          feed.id, EntryTypeFeed, wanted)
      .All(ids);
}

// File times are in milliseconds and Now() is in microseconds, hence the division. With 2 days a
// file may be 172,800,000 ms old and goes one millisecond later; 0 days means that files do not
// expire.
bool HasExpired(IOrvanFeedEntry& entry, int32_t days) {
  constexpr int64_t DayMs = 86'400'000;
  int64_t file_time = 0;
  return days != 0 && Succeeded(entry.GetFileTime(&file_time)) && Now() / 1000 > file_time + days * DayMs;
}

Result PlanFeed(const Database& database, const Feed& feed, std::vector<Task>& tasks) {
  std::vector<std::string> ids;
  TRY(SelectItemsOfInterest(database, feed, ids));
  Ref<IOrvanService> service;
  TRY(GetService(OrvanServiceContractId, service));

  for (const std::string& id : ids) {
    Ref<IOrvanEntry> found;
    service->GetEntry(id, found.Out());
    const auto entry = Query<IOrvanFeedEntry>(found);
    uint16_t state = DownloadIdle;
    if (!entry || Failed(entry->GetDownloadState(&state)) || state != DownloadIdle) continue;

    int32_t progress = 0;
    entry->GetProgress(&progress);
    // Covers items without a file as well as those with only part of one. An item with a handler
    // of a non-zero kind reports itself complete, so it is not downloaded here.
    if (progress != DownloadComplete) {
      tasks.push_back({entry, &IOrvanFeedEntry::StartDownload});
    } else if (HasExpired(*entry, feed.expire_days)) {
      tasks.push_back({entry, &IOrvanFeedEntry::RemoveDownload});
    }
  }
  return Result::Ok;
}

}  // namespace

Result MaintainFeeds(const Database& database) {
  std::vector<Feed> feeds;
  TRY(database.Select("SELECT ID, DownloadPolicy, ExpirePolicy FROM feedchannel")
          .All(feeds, &Feed::id, &Feed::download_policy, &Feed::expire_days));
  std::vector<Task> tasks;
  // If the planning fails for one channel, the pass ends before any task has run. The result of a
  // task is ignored, so one failed download does not hold up the rest.
  for (const Feed& feed : feeds) TRY(PlanFeed(database, feed, tasks));
  for (const Task& task : tasks) (*task.entry.*task.action)();
  return Result::Ok;
}

}  // namespace nalto::koborvan
