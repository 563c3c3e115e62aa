/*
 * Writes channels and programmes to the database and remembers what the present document has
 * written. BeginDocument sets the origin, which decides what the commits accept: programmes are
 * stored only from a trusted document, and a detail load may bring no channel. For a channel, an
 * ID is chosen first; then its row, its local data and its programme list are written in one
 * transaction. EndDocument closes the sequence by purging programmes that no channel lists and,
 * after a complete document, storing the ETag.
 */
#include "koborvan/src/loader/record_writer.h"

#include <algorithm>

#include "koborvan/include/channel.h"
#include "koborvan/include/entry.h"
#include "koborvan/src/utilities/identifiers.h"
#include "koborvan/src/utilities/local_time.h"
#include "koborvan/src/utilities/settings.h"
#include "koborvan/src/utilities/urls.h"
#include "platform/component/timer.h"

namespace nalto::koborvan {
namespace {

constexpr std::string_view ChannelTagPrefix = "tag:" NALTO_TAG_AUTHORITY ",2007:channel:f";

// In minutes: a stranger's document cannot make the client call more often.
constexpr int32_t ShortestUntrustedInterval = 60;

Result GenerateChannelId(const Database& database, std::string& id) {
  // The clock is only a starting point, and the number rises until neither table has the ID.
  // channel_localdata counts too, because WriteLocalData would take a leftover row for the new
  // channel's own. The unsigned number may wrap round, and it is printed as signed, so 4294967295
  // becomes -1.
  auto number = static_cast<uint32_t>(Now());
  for (bool in_use = true; in_use; ++number) {
    id = std::string(ClientIdPrefix) + std::to_string(static_cast<int32_t>(number));
    TRY(database
            .Select(
                "SELECT ID FROM channel WHERE ID = ?1 UNION SELECT ID FROM channel_localdata WHERE ID = ?1",
                id)
            .Find(in_use));
  }
  return Result::Ok;
}

EntryType TypeOfEntry(const Record& record) {
  // The p2pId decides first: a programme that has both it and a feed URN is live.
  if (!record.Text("media|p2pId").value_or("").empty()) return EntryTypeLive;
  return IsFeedUrn(record.Text("video|urn").value_or("")) ? EntryTypeFeed : EntryTypeCatalogue;
}

Result WriteEntry(const Database& database, const Record& record, std::string_view id) {
  // The common columns go into entry, and the type picks the second table. The update compares
  // with IS NOT because an ordinary inequality gives NULL when a side is NULL, and a title that
  // was NULL before would never be filled in.
  const EntryType type = TypeOfEntry(record);

  // A known programme keeps its TS, and one that has not changed costs no write.
  TRY(database.Execute(
      "INSERT INTO entry (ID, Title, Description, Thumbnail, URN, Duration, Overlay, Logo, InactiveLogo, "
      "RatingAge, Type) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11) ON CONFLICT DO UPDATE "
      "SET (Title, Description, Thumbnail, URN, Duration, Overlay, Logo, InactiveLogo, RatingAge, Type) "
      "= (?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11) "
      "WHERE (Title, Description, Thumbnail, URN, Duration, Overlay, Logo, InactiveLogo, RatingAge, Type) "
      "IS NOT (?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)",
      id, record.Text("title"), record.Text("description"), record.Text("thumbnail|url"),
      record.Text("video|urn"), record.Integer("duration"), record.Text("overlayURI"),
      record.Text("logo|active"), record.Text("logo|inactive"), record.Text("ratingAge"), type));

  if (type == EntryTypeFeed) {
    // A known item keeps its row, which holds the state of its download.
    return database.Execute("INSERT OR IGNORE INTO feedentry (ID, Enclosure) VALUES (?1, ?2)", id,
                            record.Text("enclosure"));
  }
  if (type == EntryTypeLive) {
    return database.Execute(
        "INSERT OR REPLACE INTO liveentry (ID, PublicID, HeaderURN, P2PID, AvailableFrom, AvailableTo) "
        "VALUES (?1, ?1, ?2, ?3, ?4, ?5)",
        id, record.Text("media|header"), record.Text("media|p2pId"), record.Date("available|from"),
        record.Date("available|to"));
  }
  return database.Execute(
      "INSERT OR REPLACE INTO kobentry (ID, PublicID, VideoURN, AudioURN, HeaderURN) "
      "VALUES (?1, ?1, ?2, ?3, ?4)",
      id, record.Text("media|video"), record.Text("media|audio"), record.Text("media|header"));
}

}  // namespace

void RecordWriter::BeginDocument(DocumentOrigin origin) {
  origin_ = std::move(origin);
  changed_ = false;
  written_channels_.clear();
  written_entries_.clear();
}

Result RecordWriter::CommitEntry(const Record& record) {
  // Answers Ok, not a failure, so that reading goes on to the document's channels.
  // FetchMissingDetails can then ask the back end for the programmes they list.
  if (!origin_.trusted) return Result::Ok;
  // Tells of a commit that was tried, not of a row that differs: writing an unchanged programme
  // still counts.
  changed_ = true;
  const std::string_view id = record.Text("video|id").value_or("");
  if (id.empty()) return Result::Failure;

  TRY(database().Transact([&] { return WriteEntry(database(), record, id); }));
  // Remembered so that the purge at the end of the document spares a programme that no channel
  // lists yet.
  written_entries_.emplace(id);
  return Result::Ok;
}

Result RecordWriter::CommitChannel(const Record& record) {
  // A detail load asks about one programme, so a channel in its answer stops the reading.
  if (origin_.detail) return Result::Abort;
  changed_ = true;
  const std::string_view urn = record.Text("channel|urn").value_or("");
  if (urn.empty()) return Result::Failure;
  if (!origin_.trusted && (urn.starts_with(CatalogueUrnPrefix) || urn.starts_with(ChannelTagPrefix))) {
    return Result::Failure;
  }

  Channel channel{.urn = urn, .kind = IsFeedUrn(urn) ? ChannelKind::Feed : ChannelKind::Catalogue};
  // Outside the transaction, because one that starts by reading cannot wait for another program's write.
  TRY(ChooseChannelId(record, channel));
  if (!origin_.trusted) TRY(CheckStrangerMayWrite(channel));
  // The three writes stand or fall together, so a failure midway cannot leave a channel whose old
  // programme list is gone and whose new one is incomplete.
  TRY(database().Transact([&] {
    TRY(WriteChannel(record, channel));
    TRY(WriteLocalData(record, channel));
    return WriteProgrammeList(record, channel);
  }));
  channel_ids_.push_back(channel.id);
  written_channels_.push_back(channel.id);
  return Result::Ok;
}

Result RecordWriter::ChooseChannelId(const Record& record, Channel& channel) const {
  // The ID set on the loader comes first, then the one in a trusted document, then that of a known
  // channel with the same URN, and last a new one. A stranger's own ID is passed over, so it
  // cannot pick a channel by naming it.
  channel.id = options_.channel_id;
  if (channel.id.empty() && origin_.trusted) channel.id = record.Text("channel|id").value_or("");
  if (!channel.id.empty()) return Result::Ok;

  bool known = false;
  TRY(database().Select("SELECT ID FROM channel WHERE URN = ?1", channel.urn).Find(known, channel.id));
  if (!known) return GenerateChannelId(database(), channel.id);
  return channel.id.empty() ? Result::Failure : Result::Ok;
}

// Only channels that strangers' documents made are theirs to change. Any other, whether found by its URN or
// being the one that updates, was written by the back end or the user.
Result RecordWriter::CheckStrangerMayWrite(const Channel& channel) const {
  // A channel_localdata row without the user channel flag means that the channel is taken. The
  // chosen ID and the one stored for the URN are both looked up, because they can differ when an
  // ID was set on the loader.
  bool taken = false;
  TRY(database()
          .Select("SELECT ID FROM channel_localdata WHERE ChannelType & ?1 = 0 AND "
                  "(ID = ?2 OR ID IN (SELECT ID FROM channel WHERE URN = ?3)) LIMIT 1",
                  ChannelTypeUserChannel, channel.id, channel.urn)
          .Find(taken));
  return taken ? Result::Failure : Result::Ok;
}

Result RecordWriter::WriteChannel(const Record& record, const Channel& channel) const {
  // The ETag is emptied with each write and filled in by EndDocument alone, so a document that
  // breaks off leaves no tag behind.
  TRY(database().Execute(
      "INSERT OR REPLACE INTO channel (ID, URN, Title, Description, Logo, InactiveLogo, Overlay, ETag, "
      "RatingAge, Type) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, '', ?8, ?9)",
      channel.id, channel.urn, record.Text("title"), record.Text("description"), record.Text("logo|active"),
      record.Text("logo|inactive"), record.Text("overlayURI"), record.Text("ratingAge"), channel.kind));

  if (channel.kind == ChannelKind::Feed) {
    // The row also holds the user's policies.
    return database().Execute(
        "INSERT INTO feedchannel (ID, URL) VALUES (?1, ?2) ON CONFLICT DO UPDATE SET URL = ?2", channel.id,
        record.Text("url"));
  }
  return database().Execute("INSERT OR REPLACE INTO kobchannel (ID, PublicID) VALUES (?1, ?1)", channel.id);
}

// Only a new channel takes these from its document; from then on they are the client's.
Result RecordWriter::WriteLocalData(const Record& record, const Channel& channel) const {
  bool known = false;
  TRY(database().Select("SELECT ID FROM channel_localdata WHERE ID = ?1", channel.id).Find(known));
  if (known) return Result::Ok;

  std::string update_uri;
  if (const auto given = record.Text("updateURI")) {
    update_uri = *given;
  } else {
    TRY(FillUrlTemplate(options_.detail_url, channel.urn, update_uri));
  }

  uint32_t type = 0;
  if (channel.urn.starts_with(ChannelTagPrefix)) type |= ChannelTypeOwnTag;
  if (!origin_.trusted) type |= ChannelTypeUserChannel;
  if (channel.kind == ChannelKind::Feed) type |= ChannelTypeFeed;
  if (record.Text("channelType") == "Beat") type |= ChannelTypeBeat;

  int32_t interval =
      record.Integer("updateInterval").value_or(GetCatalogueSettings().default_update_interval);
  // An interval of 15 becomes 60 here, while 120 stays.
  if (!origin_.trusted) interval = std::max(interval, ShortestUntrustedInterval);

  // The channel goes after the last one: if the highest position is 4, it gets 5. The aggregate
  // gives one row even for an empty table, so the first channel is inserted too, at 0.
  return database().Execute(
      "INSERT INTO channel_localdata (ID, UpdateURI, ChannelType, NextUpdate, UpdateInterval, Position) "
      "SELECT ?1, ?2, ?3, ?4, ?5, coalesce(max(Position) + 1, 0) FROM channel_localdata",
      channel.id, update_uri, type, NowPlusMinutes(interval), interval);
}

Result RecordWriter::WriteProgrammeList(const Record& record, const Channel& channel) const {
  // What the user has downloaded stays in the channel after its feed has dropped it.
  std::vector<std::string> downloaded;
  // Must be read before the DELETE below, which removes the rows that tie a download to this
  // channel.
  if (channel.kind == ChannelKind::Feed) {
    TRY(database()
            .Select("SELECT ID FROM feedentry, channel_entries "
                    "WHERE LocalFile NOTNULL AND LocalFile <> '' AND ID = pID AND cID = ?1 ORDER BY Position",
                    channel.id)
            .All(downloaded));
  }

  TRY(database().Execute("DELETE FROM channel_entries WHERE cID = ?1", channel.id));
  std::unordered_set<std::string_view> listed;
  // The document's list comes first, then the downloads it lacks. With A, B, A listed and B, C
  // downloaded, A gets 0, B gets 1 and C gets 2: the set drops repeats, and its size after each
  // insertion gives positions without gaps.
  for (const auto* ids : {&record.entry_ids, &std::as_const(downloaded)}) {
    for (const std::string& id : *ids) {
      if (!listed.insert(id).second) continue;
      TRY(database().Execute("INSERT INTO channel_entries (cID, pID, Position) VALUES (?1, ?2, ?3)",
                             channel.id, id, listed.size() - 1));
    }
  }
  return Result::Ok;
}

// The records stand whether or not this works: at worst the next update finds more to do.
void RecordWriter::EndDocument(bool complete) {
  const std::vector<std::string> channels = std::exchange(written_channels_, {});
  if (!channels.empty()) PurgeOrphans();
  written_entries_.clear();

  // With the tag of a document that broke off, the server would never send the rest.
  if (!complete || origin_.etag.empty()) return;
  for (const std::string& id : channels) {
    database().Execute("UPDATE channel SET ETag = ?1 WHERE ID = ?2", origin_.etag, id);
  }
}

Result RecordWriter::PurgeOrphans() {
  // Read before the transaction, which then starts with a write, as in CommitChannel. kobentry and
  // feedentry are searched as well, so a row left there without its entry is also found.
  std::vector<std::string> orphans;
  TRY(database()
          .Select("SELECT DISTINCT ID FROM (SELECT ID FROM entry UNION ALL SELECT ID FROM kobentry "
                  "UNION ALL SELECT ID FROM feedentry) WHERE ID NOT IN (SELECT pID FROM channel_entries)")
          .All(orphans));
  std::erase_if(orphans, [this](const std::string& id) { return written_entries_.contains(id); });

  return database().Transact([&] {
    for (const std::string table : {"entry", "kobentry", "feedentry"}) {
      // Another program may have listed the programme since.
      const std::string sql =
          "DELETE FROM " + table + " WHERE ID = ?1 AND ID NOT IN (SELECT pID FROM channel_entries)";
      for (const std::string& id : orphans) TRY(database().Execute(sql, id));
    }
    return Result::Ok;
  });
}

}  // namespace nalto::koborvan
