#include "koborvan/src/database/upgrader.h"

#include <algorithm>

#include "koborvan/src/database/database.h"

namespace nalto::koborvan {
namespace {

// The statements that lead to each version, in order.
constexpr struct {
  uint32_t version;
  std::string_view sql;
} Statements[] = {
    {3, "ALTER TABLE channel ADD COLUMN RatingAge TEXT"},
    {3, "ALTER TABLE entry ADD COLUMN RatingAge TEXT"},

    {4, "ALTER TABLE entry ADD COLUMN VideoSignature TEXT"},
    {4, "ALTER TABLE entry ADD COLUMN AudioSignature TEXT"},
    {4, "ALTER TABLE entry ADD COLUMN HeaderSignature TEXT"},

    // Three numbered types become bits: permanent with local contents, permanent and hidden, regular.
    {5, "UPDATE channel_localdata SET ChannelType = 9 WHERE ChannelType = 1"},
    {5, "UPDATE channel_localdata SET ChannelType = 3 WHERE ChannelType = 2"},
    {5, "UPDATE channel_localdata SET ChannelType = 32 WHERE ChannelType = 0"},

    {6, "ALTER TABLE channel ADD COLUMN Type INTEGER"},
    {6, "UPDATE channel SET Type = 0"},
    {6, "ALTER TABLE entry ADD COLUMN Type INTEGER"},
    {6, "UPDATE entry SET Type = 0"},
    {6, "CREATE TABLE kobchannel (ID TEXT NOT NULL, PublicID TEXT, PRIMARY KEY(ID))"},
    {6, "INSERT INTO kobchannel SELECT ID, ID FROM channel"},
    {6,
     "CREATE TABLE kobentry (ID TEXT NOT NULL, PublicID TEXT, VideoURN TEXT, VideoSignature TEXT, "
     "AudioURN TEXT, AudioSignature TEXT, HeaderURN TEXT, HeaderSignature TEXT, PRIMARY KEY(ID))"},
    {6,
     "INSERT INTO kobentry SELECT ID, ID, VideoURN, VideoSignature, AudioURN, AudioSignature, HeaderURN, "
     "HeaderSignature FROM entry"},
    {6,
     "CREATE TABLE feedentry (ID TEXT NOT NULL, Enclosure TEXT, EntityID TEXT, LocalFile TEXT, "
     "FileSize INTEGER, Mimetype TEXT, PRIMARY KEY(ID))"},
    {6,
     "CREATE TABLE feedchannel (ID TEXT NOT NULL, URL TEXT, DownloadPolicy INTEGER, ExpirePolicy INTEGER, "
     "PRIMARY KEY(ID))"},

    // A channel that the back end has retired.
    {7, "DELETE FROM channel WHERE ID = '002007a'"},
    {7, "DELETE FROM channel_localdata WHERE ID = '002007a'"},
    {7, "DELETE FROM kobchannel WHERE ID = '002007a'"},
    {7, "DELETE FROM channel_entries WHERE cID = '002007a'"},
    {7, "UPDATE kobentry SET PublicID = ID"},

    {8,
     "CREATE TABLE history (EntryID TEXT NOT NULL, Watched INTEGER, WatchedIntervals TEXT, "
     "LastChannelID TEXT, LastWatched DATE, LeavingReason INTEGER, PRIMARY KEY(EntryID));"},

    {9,
     "CREATE TABLE liveentry (ID TEXT NOT NULL, PublicID TEXT, Server TEXT, Port INTEGER, PRIMARY KEY(ID));"},

    {10, "UPDATE kobentry SET VideoSignature = NULL, AudioSignature = NULL, HeaderSignature = NULL"},

    {11, "ALTER TABLE liveentry ADD COLUMN HeaderURN TEXT"},
    {11, "ALTER TABLE liveentry ADD COLUMN DelegateURN TEXT"},
    {11, "UPDATE liveentry SET HeaderURN = '" NALTO_LIVE_HEADER_URN "'"},
    {11, "UPDATE liveentry SET DelegateURN = '" NALTO_LIVE_DELEGATE_URN "'"},

    {12, "ALTER TABLE liveentry ADD COLUMN P2PID TEXT"},
    {12, "ALTER TABLE liveentry ADD COLUMN AvailableFrom DATE"},
    {12, "ALTER TABLE liveentry ADD COLUMN AvailableTo DATE"},
};

static_assert(std::end(Statements)[-1].version == SchemaVersion);

// The version changes in the step's own transaction, so no crash can part the two. It changes first, which
// takes the write lock and shows whether another program has made the step meanwhile.
Result UpgradeTo(const Database& database, uint32_t version) {
  return database.Transact([&] {
    bool due = false;
    TRY(database.Select("UPDATE schema SET Version = ?1 WHERE Version < ?1 RETURNING Version", version)
            .Find(due));
    for (const auto& statement : Statements) {
      if (due && statement.version == version) TRY(database.Execute(statement.sql));
    }
    return Result::Ok;
  });
}

}  // namespace

Result OrvanUpgrader::Upgrade() {
  Database database;
  TRY(OpenDatabase(database));
  uint32_t version = 0;
  TRY(database.Select("SELECT Version FROM schema").First(version));
  if (version > SchemaVersion) return Result::Failure;

  for (uint32_t next = std::max(version + 1, Statements[0].version); next <= SchemaVersion; ++next) {
    TRY(UpgradeTo(database, next));
  }
  return Result::Ok;
}

}  // namespace nalto::koborvan
