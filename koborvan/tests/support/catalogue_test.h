// The fixture for the catalogue's tests: the loaded module on a real profile, with time driven by hand.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/testing/manual_time.h"
#include "platform/testing/runtime_test.h"

namespace nalto::test {

using SqlRows = std::vector<std::string>;

// Runs SQL on a connection of its own that bypasses the code under test. Each row comes as "a|b|NULL".
SqlRows RunSql(const std::filesystem::path& database, const std::string& sql);

// Starts as the host does, with a database of the current schema; no component exists yet. The runtime trusts
// the certificate authority in folder_ / "ca.pem".
class CatalogueTest : public ::testing::Test {
 protected:
  // The catalogue's own modules are always loaded.
  explicit CatalogueTest(std::vector<std::string> further_modules = {});

  // Ends the runtime, unloads the catalogue and starts both again, on the same profile and at the same
  // moment. Release every component first. Preferences do not survive it.
  void Restart();

  std::filesystem::path profile() const { return folder_ / "profile"; }
  std::filesystem::path database_file() const;
  SqlRows Sql(const std::string& sql) const { return RunSql(database_file(), sql); }

  // The catalogue reads its preferences when its first component is made.
  static void SetPreference(std::string_view key, bool value);
  static void SetPreference(std::string_view key, int32_t value);
  static void SetPreference(std::string_view key, const std::string& value);
  static void SetPreference(std::string_view key, const char* value) {
    SetPreference(key, std::string(value));
  }

  // Commits records, as a trusted channel document with them inside its root element does.
  static Result LoadRecords(std::string_view records);

  TempFolder folder_;
  std::optional<Runtime> runtime_;
  std::optional<ManualTime> time_;

 private:
  void Start(std::optional<int64_t> now);

  std::vector<std::string> modules_;
};

// A channel document with these records.
std::string ChannelDocument(std::string_view records);

}  // namespace nalto::test
