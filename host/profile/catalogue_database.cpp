#include "host/profile/catalogue_database.h"

#include <dirent.h>
#include <sys/file.h>

#include <span>

#include "koborvan/include/upgrader.h"
#include "platform/component/owned.h"
#include "platform/component/runtime.h"
#include "platform/services/file.h"
#include "platform/storage/database.h"

namespace nalto::host {
namespace {

constexpr std::string_view BaseTables[] = {
    "CREATE TABLE schema (Version INTEGER NOT NULL)",
    "INSERT INTO schema VALUES (2)",

    R"(CREATE TABLE channel (ID TEXT NOT NULL PRIMARY KEY, URN TEXT, Title TEXT,
       Description TEXT, Logo TEXT, InactiveLogo TEXT, Overlay TEXT, ETag TEXT))",

    R"(CREATE TABLE channel_localdata (ID TEXT NOT NULL PRIMARY KEY, UpdateURI TEXT,
       ChannelType INTEGER, NextUpdate INTEGER, UpdateInterval INTEGER, Position INTEGER, LocalTitle TEXT,
       LocalDescription TEXT, TS DATE DEFAULT CURRENT_TIMESTAMP))",

    R"(CREATE TABLE channel_entries (cID TEXT NOT NULL, pID TEXT NOT NULL, Position INTEGER,
       Overlay TEXT, UNIQUE (pID, cID)))",

    R"(CREATE TABLE entry (ID TEXT NOT NULL PRIMARY KEY, Title TEXT, Description TEXT,
       Thumbnail TEXT, URN TEXT, Duration INTEGER, Overlay TEXT, Logo TEXT, InactiveLogo TEXT,
       TS DATE DEFAULT CURRENT_TIMESTAMP, VideoURN TEXT, AudioURN TEXT, HeaderURN TEXT))",
};

// With the tables' keys, these serve every lookup of the catalogue. They follow the upgrade, which makes
// some of their tables.
constexpr std::string_view Indexes[] = {
    "CREATE INDEX IF NOT EXISTS channel_by_urn ON channel (URN)",
    "CREATE INDEX IF NOT EXISTS channel_by_position ON channel_localdata (Position)",
    "CREATE INDEX IF NOT EXISTS channel_by_public_id ON kobchannel (PublicID)",
    "CREATE INDEX IF NOT EXISTS entries_by_position ON channel_entries (cID, Position)",
    "CREATE INDEX IF NOT EXISTS entry_by_urn ON entry (URN)",
    "CREATE INDEX IF NOT EXISTS history_by_time ON history (LastWatched)",

    // The key is the same for every row, so the downloads come in the table's own order.
    R"(CREATE INDEX IF NOT EXISTS downloads ON feedentry (LocalFile <> '')
       WHERE LocalFile NOTNULL AND LocalFile <> '')",
};

Result ExecuteAll(const Database& database, std::span<const std::string_view> statements) {
  for (const std::string_view sql : statements) TRY(database.Execute(sql));
  return Result::Ok;
}

Result CreateBaseTables(const Database& database) {
  bool has_tables = false;
  TRY(database.Select("SELECT name FROM sqlite_schema").Find(has_tables));
  return has_tables ? Result::Ok : database.Transact([&] { return ExecuteAll(database, BaseTables); });
}

}  // namespace

Result PrepareCatalogueDatabase() {
  // Programs that start on a new profile at once take turns; SQLite does not wait while it sets a file up.
  const Owned<DIR, closedir> profile(opendir(Settings().profile.c_str()));
  if (!profile || flock(dirfd(profile.get()), LOCK_EX) != 0) return Result::FileAccessDenied;

  Ref<nsIFile> file;
  TRY(NewLocalFile((Settings().profile / koborvan::DatabaseFileName).native(), file.Out()));
  Ref<mozIStorageService> storage;
  TRY(GetService(StorageServiceContractId, storage));
  Ref<mozIStorageConnection> connection;
  TRY(storage->OpenDatabase(file, connection.Out()));
  const Database database(connection);
  TRY(CreateBaseTables(database));

  Ref<koborvan::IOrvanUpgrader> upgrader;
  TRY(CreateInstance(koborvan::UpgraderContractId, upgrader));
  TRY(upgrader->Upgrade());
  return ExecuteAll(database, Indexes);
}

}  // namespace nalto::host
