/*
 * Keeps one catalogue database for the life of the fuzzing process, on a temporary profile with a
 * runtime of its own. It starts on first use, which the fuzzer's initialization brings about, and
 * a failed start aborts. Loads then run inside a transaction that is never committed, and the
 * records are checked before it ends.
 */
#include "fuzz/support/catalogue.h"

#include <cstdlib>
#include <optional>

#include "host/profile/catalogue_database.h"
#include "koborvan/src/database/database.h"
#include "platform/component/runtime.h"

namespace nalto::fuzz {
namespace {

class Catalogue {
 public:
  Catalogue() {
    std::string profile = std::filesystem::temp_directory_path() / "nalto-fuzz-XXXXXX";
    // mkdtemp writes the real name over the X's, so it must run before Start reads the string.
    if (!mkdtemp(profile.data()) || Failed(Start(profile))) std::abort();
  }

  ~Catalogue() {
    // Members are destroyed in reverse order, so runtime_ would go before database. Clearing the
    // handle here lets go of it while the runtime still stands and before the profile's files are
    // removed.
    database = {};
    std::error_code ignored;
    remove_all(Settings().profile, ignored);
  }

  Database database;

 private:
  Result Start(const std::string& profile) {
    runtime_.emplace(RuntimeSettings{.profile = profile});
    for (const char* module : {"services", "storage", "net", "xml"}) TRY(runtime_->LoadModule(module));
    TRY(runtime_->RegisterModule(NSGetModule));
    TRY(host::PrepareCatalogueDatabase());
    return koborvan::OpenDatabase(database);
  }

  std::optional<Runtime> runtime_;
};

}  // namespace

const Database& CatalogueDatabase() {
  static const Catalogue catalogue;
  return catalogue.database;
}

bool LeavesWholeRecords(const std::function<void()>& load) {
  mozStorageTransaction never_committed;
  if (Failed(never_committed.Begin(*CatalogueDatabase().connection()))) return false;
  load();
  bool faulty = true;
  // The set operators apply from left to right. The first part leaves entries that have no row in
  // any of the three tables of kinds; the UNION adds channels whose positions leave a gap.
  // Positions 0, 1, 3 give 3 + 1 = 4 against a count of 3, so that channel is found. A query that
  // fails counts as faulty too.
  const Result result =
      CatalogueDatabase()
          .Select(
              "SELECT ID FROM entry EXCEPT SELECT ID FROM kobentry EXCEPT SELECT ID FROM feedentry "
              "EXCEPT SELECT ID FROM liveentry "
              "UNION SELECT cID FROM channel_entries GROUP BY cID HAVING max(Position) + 1 <> count(*)")
          .Find(faulty);
  return Succeeded(result) && !faulty;
}

}  // namespace nalto::fuzz

// The fuzzer sees the coverage only of those modules that are loaded by now.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  nalto::fuzz::CatalogueDatabase();
  return 0;
}
