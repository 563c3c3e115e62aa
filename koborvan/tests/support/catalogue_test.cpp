/*
 * Brings up the runtime, the manual clock, the modules and the database for a test, and gives
 * direct SQL access to the database file. Start runs both from the constructor and from Restart,
 * which tears down in the reverse order and passes on the old time. Preferences must be set before
 * LoadRecords or any other call that makes a catalogue component.
 */
#include "koborvan/tests/support/catalogue_test.h"

#include <sqlite3.h>

#include "host/profile/catalogue_database.h"
#include "koborvan/include/data_loader.h"
#include "koborvan/include/upgrader.h"
#include "platform/component/owned.h"
#include "platform/component/text.h"
#include "platform/component/timer.h"
#include "platform/services/preferences.h"

namespace nalto::test {
namespace {

int AppendRow(void* rows, int count, char** values, char**) {
  std::string& row = static_cast<SqlRows*>(rows)->emplace_back();
  for (int column = 0; column < count; ++column) {
    // SQLite passes a null pointer for NULL, so that and the text "NULL" look alike in the row.
    row.append(column > 0 ? "|" : "").append(values[column] ? values[column] : "NULL");
  }
  return SQLITE_OK;
}

Ref<nsIPrefBranch> Preferences() { return GetService<nsIPrefBranch>(PreferencesContractId); }

}  // namespace

SqlRows RunSql(const std::filesystem::path& database, const std::string& sql) {
  sqlite3* opened = nullptr;
  sqlite3_open(database.c_str(), &opened);
  // SQLite usually hands out a connection even when opening fails, and it must be closed too, so
  // it is owned before any check.
  const Owned<sqlite3, sqlite3_close> connection(opened);
  // The code under test may hold a lock on the same file; this waits up to ten seconds instead of
  // failing at once.
  sqlite3_busy_timeout(opened, 10'000);
  SqlRows rows;
  EXPECT_EQ(sqlite3_exec(opened, sql.c_str(), AppendRow, &rows, nullptr), SQLITE_OK)
      << sql << ": " << sqlite3_errmsg(opened);
  return rows;
}

std::string ChannelDocument(std::string_view records) {
  return "<kob version='1'>" + std::string(records) + "</kob>";
}

CatalogueTest::CatalogueTest(std::vector<std::string> further_modules)
    : modules_(std::move(further_modules)) {
  modules_.insert(modules_.begin(), {"services", "storage", "identity", "net", "xml", "koborvan"});
  // The runtime is given this directory as its profile, so it has to exist before Start.
  create_directory(profile());
  Start(std::nullopt);
}

void CatalogueTest::Restart() {
  // The time must be read while the manual clock still exists, or the new one would not continue
  // from the same moment.
  const int64_t now = Now();
  time_.reset();
  runtime_.reset();
  Start(now);
}

void CatalogueTest::Start(std::optional<int64_t> now) {
  runtime_.emplace(RuntimeSettings{.profile = profile(), .ca_file = folder_ / "ca.pem"});
  now ? time_.emplace(*now) : time_.emplace();
  for (const std::string& module : modules_) {
    EXPECT_OK(runtime_->LoadModule(module)) << runtime_->load_error();
  }
  EXPECT_OK(host::PrepareCatalogueDatabase());
}

std::filesystem::path CatalogueTest::database_file() const { return profile() / koborvan::DatabaseFileName; }

void CatalogueTest::SetPreference(std::string_view key, bool value) {
  Preferences()->SetBoolPref(key, value);
}

void CatalogueTest::SetPreference(std::string_view key, int32_t value) {
  Preferences()->SetIntPref(key, value);
}

void CatalogueTest::SetPreference(std::string_view key, const std::string& value) {
  Preferences()->SetCharPref(key, value);
}

Result CatalogueTest::LoadRecords(std::string_view records) {
  Ref<koborvan::IOrvanDataLoader> loader;
  TRY(CreateInstance(koborvan::DataLoaderContractId, loader));
  return loader->LoadString(ToUtf16(ChannelDocument(records)));
}

}  // namespace nalto::test
