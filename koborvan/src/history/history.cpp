/*
 * Each viewing adds a stretch to the text kept in the entry's history row, and the percentage is
 * worked out anew from the whole text. Queries read the same table by time and turn the ids into
 * entry objects through the main service. GetHistory hands out the shared object through the
 * service manager.
 */
#include "koborvan/src/history/history.h"

#include <limits>

#include "koborvan/include/service.h"
#include "koborvan/src/database/database.h"
#include "koborvan/src/history/watched_stretches.h"
#include "platform/component/managers.h"
#include "platform/component/timer.h"

namespace nalto::koborvan {

// A failure to open is not reported here; it shows in has_database(), which the methods check
// first.
OrvanHistory::OrvanHistory() { OpenDatabase(database_); }

Result OrvanHistory::RecordWatched(std::string_view entry_id, int32_t start, int32_t end,
                                   std::string_view last_channel_id, uint8_t leaving_reason) {
  if (!has_database()) return Result::Unexpected;
  if (entry_id.empty()) return Result::InvalidArgument;

  int32_t duration = 0;
  TRY(database_.Select("SELECT Duration FROM entry WHERE ID = ?1", entry_id).First(duration));
  std::string stretches;
  // The query adds the separating space, so a first stretch stands alone as "0,60" and a second
  // makes it "0,60 90,120".
  TRY(database_.Select("SELECT WatchedIntervals || ' ' FROM history WHERE EntryID = ?1", entry_id)
          .FirstIfAny(stretches));
  stretches += std::to_string(start) + ',' + std::to_string(end);

  // The row is written whole, with the time in milliseconds. The percentage is not added to the
  // old one, so a part watched twice counts once.
  return database_.Execute(
      "INSERT OR REPLACE INTO history (EntryID, Watched, WatchedIntervals, LastChannelID, LastWatched, "
      "LeavingReason) VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
      entry_id, WatchedPercent(stretches, duration), stretches, last_channel_id, Now() / 1000,
      leaving_reason);
}

Result OrvanHistory::GetWatched(std::string_view entry_id, int32_t* percent) {
  if (!has_database()) return Result::Unexpected;
  int32_t watched = 0;
  // An entry without a history row gives 0 percent and no error.
  TRY(database_.Select("SELECT Watched FROM history WHERE EntryID = ?1", entry_id).FirstIfAny(watched));
  return Answer(percent, watched);
}

Result OrvanHistory::QueryHistory(int64_t after, int64_t before, int32_t offset, int32_t limit,
                                  int32_t* count, nsIArray** entries) {
  if (!count || !entries) return Result::NullPointer;
  const auto service = GetService<IOrvanService>(OrvanServiceContractId);
  if (!has_database() || !service) return Result::Unexpected;
  // Values below 1 lift the upper bound and the limit. Both time bounds are exclusive: a row
  // stamped exactly at either one is left out.
  if (before < 1) before = std::numeric_limits<int64_t>::max();
  if (limit < 1) limit = std::numeric_limits<int32_t>::max();

  std::vector<std::string> ids;
  TRY(database_
          .Select("SELECT EntryID FROM history WHERE LastWatched > ?1 AND LastWatched < ?2 "
                  "ORDER BY LastWatched DESC LIMIT ?3 OFFSET ?4",
                  after, before, limit, offset)
          .All(ids));
  std::vector<Ref<nsISupports>> found;
  for (const std::string& id : ids) {
    Ref<IOrvanEntry> entry;
    // Ids that no longer lead to an entry are dropped after the paging, so a page may be shorter
    // than its limit.
    if (Succeeded(service->GetEntry(id, entry.Out())) && entry) found.emplace_back(entry);
  }

  // Counts the rows of the whole time range, whatever the page: with 25 rows, limit 10 and offset
  // 20, up to 5 entries come back and the count is 25.
  TRY(database_
          .Select("SELECT COUNT(*) FROM history WHERE LastWatched > ?1 AND LastWatched < ?2", after, before)
          .First(*count));
  return MakeArray(std::move(found)).CopyTo(entries);
}

// The service manager keeps it, so that it is there for every observer of the shutdown and gone afterwards.
Ref<OrvanHistory> GetHistory() {
  constexpr std::string_view PrivateContractId = CLIENT_CONTRACT("orvanhistory;1");
  if (const auto kept = GetService<nsISupports>(PrivateContractId)) {
    // The cast relies on nothing but an OrvanHistory being registered under this ID.
    return static_cast<OrvanHistory*>(kept.get());
  }
  auto history = MakeRef<OrvanHistory>();
  // A history without a database is not kept, so the next call tries to open it again.
  if (history->has_database()) ServiceManager().RegisterService(PrivateContractId, history);
  return history;
}

}  // namespace nalto::koborvan
