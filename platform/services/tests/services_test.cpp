/*
 * Runs the preference and file services on a live runtime and checks their answers, for files also
 * against std::filesystem. InProfile starts from the profile folder and appends one name at a
 * time, giving a fresh file object on each call. A test can therefore hold one object while the
 * disk changes beneath it.
 */
#include <sys/stat.h>
#include <utime.h>

#include "platform/services/file.h"
#include "platform/services/preferences.h"
#include "platform/testing/runtime_test.h"

namespace nalto::test {
namespace {

class Services : public RuntimeTest {
 protected:
  Services() : RuntimeTest({"services"}) {}

  static Ref<nsIFile> InProfile(std::initializer_list<std::string_view> names) {
    Ref<nsIFile> file;
    EXPECT_OK(GetService<nsIDirectoryService>(DirectoryServiceContractId)->Get(ProfileFolderKey, file.Out()));
    for (const std::string_view name : names) EXPECT_OK(file->Append(name));
    return file;
  }
};

TEST_F(Services, APreferenceThatIsMissingOrOfAnotherKindLeavesTheDefault) {
  const auto preferences = GetService<nsIPrefBranch>(PreferencesContractId);
  ASSERT_OK(preferences->SetCharPref("key", "7"));
  // 120 differs from the stored 7 and from zero, so a failed read that wrote to value would show.
  int32_t value = 120;
  EXPECT_EQ(preferences->GetIntPref("key", &value), Result::WrongType);
  EXPECT_EQ(preferences->GetIntPref("other", &value), Result::NotAvailable);
  EXPECT_EQ(value, 120);

  // Storing an integer under the same key replaces the text, so the read that gave WrongType now
  // succeeds.
  ASSERT_OK(preferences->SetIntPref("key", 7));
  EXPECT_OK(preferences->GetIntPref("key", &value));
  EXPECT_EQ(value, 7);
}

TEST_F(Services, AFileObjectFollowsWhatLiesAtItsPath) {
  const auto file = InProfile({"a", "b", "clip"});
  bool exists = true;
  int64_t size = 0, time = 0;
  EXPECT_OK(file->Exists(&exists));
  EXPECT_FALSE(exists);
  EXPECT_EQ(file->GetFileSize(&size), Result::FileNotFound);

  ASSERT_OK(InProfile({"a", "b"})->CreateFolder(0700));
  EXPECT_EQ(status(Settings().profile / "a/b").permissions(), std::filesystem::perms::owner_all);
  const auto path = Settings().profile / "a/b/clip";
  WriteFile(path, "12345");
  const utimbuf times{.modtime = 1'200'000'000};
  // utime counts in seconds and the file service in milliseconds, hence the three extra zeros
  // below.
  utime(path.c_str(), &times);
  EXPECT_OK(file->GetFileSize(&size));
  EXPECT_OK(file->GetLastModifiedTime(&time));
  EXPECT_EQ(size, 5);
  EXPECT_EQ(time, 1'200'000'000'000);

  EXPECT_TRUE(Failed(file->CreateFolder(0700)));
  // Folder a still holds b, so this shows that Remove does not delete recursively.
  EXPECT_TRUE(Failed(InProfile({"a"})->Remove()));
  EXPECT_OK(file->Remove());
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(Services, AnAppendedNameCannotLeaveItsFolder) {
  using namespace std::string_view_literals;
  // The sv suffix keeps the NUL and the b after it, which a conversion from a plain literal would
  // cut off.
  for (const std::string_view name : {""sv, "."sv, ".."sv, "../x"sv, "/etc"sv, "a\0b"sv}) {
    EXPECT_EQ(InProfile({})->Append(name), Result::InvalidArgument) << name;
  }
}

}  // namespace
}  // namespace nalto::test
