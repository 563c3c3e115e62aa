/*
 * Keeps one channel's state in the database and in the copy rows_, and tells listeners when it
 * changes. Load fills rows_; each setter writes the database first and touches rows_ only after
 * that has succeeded, so a failed write leaves the two in agreement. Changes to the URN, the
 * hidden flag and the list of programmes are then announced through NotifyAllChannelListeners; a
 * new title or description is not. The list itself is not cached: counting, lookup and visibility
 * query channel_entries each time.
 */
#include "koborvan/src/channels/stored_channel.h"

#include "koborvan/src/loader/data_loader.h"
#include "koborvan/src/loader/load_queue.h"
#include "koborvan/src/service/key.h"
#include "koborvan/src/service/orvan_service.h"
#include "koborvan/src/utilities/application.h"
#include "koborvan/src/utilities/identifiers.h"
#include "platform/net/io_service.h"

namespace nalto::koborvan {
namespace {

// The URL in "urn:tv:<host>:channel:<escaped URL>", which must lie on that host.
Result UpdateUrlOfUrn(std::string_view urn, std::string& url) {
  constexpr std::string_view Kind = ":channel:";
  if (!urn.starts_with(CatalogueUrnPrefix)) return Result::InvalidArgument;
  urn.remove_prefix(CatalogueUrnPrefix.size());
  // Without a further colon, find gives npos and the authority takes all the rest. What remains is
  // then empty and fails the check for Kind.
  const std::string_view authority = urn.substr(0, urn.find(':'));
  urn.remove_prefix(authority.size());
  if (!urn.starts_with(Kind)) return Result::InvalidArgument;

  const auto utility = GetService<nsINetUtil>(NetUtilContractId);
  if (!utility) return Result::Unexpected;
  TRY(utility->UnescapeString(urn.substr(Kind.size()), url));
  Ref<nsIURI> uri;
  TRY(NewUri(url, nullptr, uri.Out()));
  std::string host;
  TRY(uri->GetHost(host));
  return host == authority ? Result::Ok : Result::InvalidArgument;
}

Rows SelectEntryId(const Database& database, std::string_view channel_id, const Key& key) {
  if (const auto* position = std::get_if<int32_t>(&key)) {
    return database.Select("SELECT pID FROM channel_entries WHERE cID = ?1 AND Position = ?2", channel_id,
                           *position);
  }
  const auto& text = std::get<std::string>(key);
  // In SQLite, CROSS JOIN fixes the order of the loops: the programme is looked up by URN first,
  // and only then is its place in this channel checked.
  return database.Select(IsUrn(text) ? "SELECT pID FROM entry CROSS JOIN channel_entries "
                                       "WHERE cID = ?1 AND URN = ?2 AND pID = ID"
                                     : "SELECT pID FROM channel_entries WHERE cID = ?1 AND pID = ?2",
                         channel_id, text);
}

}  // namespace

ListenerArray<IOrvanChannelListener>& ProcessWideChannelListeners() {
  static ListenerArray<IOrvanChannelListener> listeners;
  return listeners;
}

StoredChannel::StoredChannel(Database database, OrvanService* service, std::string id)
    : database_(std::move(database)), service_(service), id_(std::move(id)) {}

StoredChannel::~StoredChannel() = default;

// A full load also reads channel_localdata, which holds the user's own texts, the type and the
// update schedule. Otherwise only the columns of the channel table are read again. The time goes
// from seconds to milliseconds: one day after the start of 1970 is 86400, stored in rows_ as
// 86400000.
Result StoredChannel::Load(bool full) {
  if (full) {
    TRY(database_
            .Select(
                "SELECT UpdateURI, LocalTitle, LocalDescription, ChannelType, UpdateInterval, NextUpdate, "
                "strftime('%s', TS) * 1000 FROM channel_localdata WHERE ID = ?1",
                id_)
            .First(rows_.update_uri, rows_.local_title, rows_.local_description, rows_.type,
                   rows_.update_interval, rows_.next_update, rows_.timestamp));
  }
  return database_
      .Select(
          "SELECT URN, Title, Description, Logo, InactiveLogo, ETag, RatingAge, Overlay "
          "FROM channel WHERE ID = ?1",
          id_)
      .FirstIfAny(rows_.urn, rows_.title, rows_.description, rows_.logo, rows_.inactive_logo, rows_.etag,
                  rows_.rating_age, rows_.overlay);
}

Result StoredChannel::Delete() { return DeleteChannelRows("kobchannel", "kobentry"); }

// Table names cannot be bound as SQL parameters, so they are joined into the text and must be
// constants of the caller. The channel's rows in channel_entries go after its programmes, because
// they tell which programmes belong to it.
Result StoredChannel::DeleteChannelRows(const std::string& channel_table, const std::string& entry_table) {
  return database_.Transact([&] {
    const std::string unshared = " WHERE ID IN (" + std::string(SelectUnsharedEntries) + ")";
    TRY(database_.Execute("DELETE FROM " + entry_table + unshared, id_));
    TRY(database_.Execute("DELETE FROM entry" + unshared, id_));
    TRY(database_.Execute("DELETE FROM " + channel_table + " WHERE ID = ?1", id_));
    TRY(database_.Execute("DELETE FROM channel WHERE ID = ?1", id_));
    TRY(database_.Execute("DELETE FROM channel_localdata WHERE ID = ?1", id_));
    TRY(database_.Execute("DELETE FROM channel_entries WHERE cID = ?1", id_));
    // The programmes of a document that is still arriving are orphans only until its channel comes.
    if (!LoadQueue::Get().empty()) return Result::Ok;
    // This sweep covers the whole table, not just this channel's programmes. Whatever is left
    // behind while loads are queued goes with a later deletion that finds the queue empty.
    return database_.Execute(
        "DELETE FROM entry WHERE NOT EXISTS (SELECT * FROM channel_entries WHERE pID = ID)");
  });
}

// Every notice asks this of every channel, so it must not count their programmes.
bool StoredChannel::visible() const {
  if (rows_.type & ChannelTypeHidden) return false;
  bool has_entries = false;
  database_.Select("SELECT 1 FROM channel_entries WHERE cID = ?1", id_).Find(has_entries);
  return has_entries;
}

void StoredChannel::NotifyAllChannelListeners(ChannelNotice notice, ChannelChange what,
                                              std::string_view detail) {
  // A listener may remove this channel, or give it another URN, from inside the call.
  const Ref<StoredChannel> keep_alive(this);
  const std::string urn = rows_.urn;
  // Only a change carries the object, the kind of change and the detail. A failed update is
  // reported by ID and a removal by URN. A listener that returns an error is logged, and the
  // others are still called.
  const auto tell = [&](IOrvanChannelListener& listener) {
    const Result result =
        notice == NoticeChanged        ? listener.OnChannelChanged(Interface(), nullptr, what, detail)
        : notice == NoticeUpdateFailed ? listener.OnChannelUpdateFailed(ChannelUpdateTopic, id_)
                                       : listener.OnChannelRemoved(urn);
    if (Failed(result)) LogError(u"channel update callback returned error");
  };
  ProcessWideChannelListeners().ForEach(tell);
  listeners_.ForEach(tell);
}

Result StoredChannel::SetUrn(std::string_view urn) {
  if (!(rows_.type & ChannelTypeUserChannel)) return Result::Failure;
  if (urn == rows_.urn) return Result::Ok;
  std::string url;
  TRY(UpdateUrlOfUrn(urn, url));
  TRY(database_.Transact([&] {
    TRY(database_.Execute("UPDATE channel_localdata SET UpdateURI = ?1 WHERE ID = ?2", url, id_));
    return database_.Execute("UPDATE channel SET URN = ?1 WHERE ID = ?2", urn, id_);
  }));
  rows_.update_uri = url;
  // The exchange stores the new URN and yields the old one as the detail. It happens before the
  // call is entered, so listeners already see the new URN on the channel. The old text is a
  // temporary that lasts until the call returns, so no listener may keep the view.
  NotifyAllChannelListeners(NoticeChanged, ChangeUrn, std::exchange(rows_.urn, urn));
  return Result::Ok;
}

Result StoredChannel::SetTitle(std::string_view title) {
  TRY(database_.Execute("UPDATE channel_localdata SET LocalTitle = ?1 WHERE ID = ?2", title, id_));
  return Answer(&rows_.local_title, title);
}

Result StoredChannel::SetDescription(std::string_view description) {
  TRY(database_.Execute("UPDATE channel_localdata SET LocalDescription = ?1 WHERE ID = ?2", description,
                        id_));
  return Answer(&rows_.local_description, description);
}

Result StoredChannel::SetHidden(bool hidden) {
  // Only the hidden bit changes; the other type bits are written back as rows_ has them.
  const uint32_t type = hidden ? rows_.type | ChannelTypeHidden : rows_.type & ~ChannelTypeHidden;
  TRY(database_.Execute("UPDATE channel_localdata SET ChannelType = ?1 WHERE ID = ?2", type, id_));
  rows_.type = type;
  NotifyAllChannelListeners(NoticeChanged, ChangeGeneral);
  return Result::Ok;
}

Result StoredChannel::GetEntryCount(int32_t* count) const {
  if (!count) return Result::NullPointer;
  return database_.Select("SELECT COUNT(*) FROM channel_entries WHERE cID = ?1", id_).First(*count);
}

Result StoredChannel::GetEntry(nsIVariant* variant, IOrvanEntry** entry) const {
  // Clears the result first, so that a bad key or a failed query leaves null with the caller.
  TRY(Answer(entry, nullptr));
  Key key;
  TRY(ReadKey(variant, key));
  std::string entry_id;
  TRY(SelectEntryId(database_, id_, key).FirstIfAny(entry_id));
  return service_->LoadEntryObject(entry_id).CopyTo(entry);
}

Result StoredChannel::RemoveEntry(std::string_view urn) {
  if (!(rows_.type & ChannelTypeEditable)) return Result::InvalidArgument;
  std::string entry_id;
  int32_t position = 0;
  // The position has to be read before the row is deleted, as it decides which programmes move up.
  // The argument is matched against URNs only, not IDs.
  TRY(database_
          .Select("SELECT pID, Position FROM entry CROSS JOIN channel_entries "
                  "WHERE cID = ?1 AND URN = ?2 AND pID = ID",
                  id_, urn)
          .First(entry_id, position));
  TRY(database_.Transact([&] {
    TRY(database_.Execute("DELETE FROM channel_entries WHERE cID = ?1 AND pID = ?2", id_, entry_id));
    // Closes the gap: with positions 0 to 3, removing 1 turns 2 and 3 into 1 and 2. Lookup by
    // index relies on this, and the transaction keeps a failure from leaving a hole. The
    // programme's own row in entry stays.
    return database_.Execute(
        "UPDATE channel_entries SET Position = Position - 1 WHERE cID = ?1 AND Position > ?2", id_, position);
  }));
  NotifyAllChannelListeners(NoticeChanged, ChangeContents);
  return Result::Ok;
}

}  // namespace nalto::koborvan
