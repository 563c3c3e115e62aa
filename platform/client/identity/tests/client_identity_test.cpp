/*
 * Checks that the identifier outlives a runtime and differs between profiles. Each call of IdOf
 * starts a new runtime, so an equal answer must come from the profile.
 */
#include "platform/client/identity/client_identity.h"

#include "platform/testing/runtime_test.h"

namespace nalto::test {
namespace {

std::string IdOf(const TempFolder& profile) {
  Runtime runtime({.profile = profile.path()});
  EXPECT_OK(runtime.LoadModule("services"));
  EXPECT_OK(runtime.LoadModule("identity"));
  std::string id;
  EXPECT_OK(GetService<IClientIdentity>(ClientIdentityContractId)->GetClientId(id));
  EXPECT_THAT(id, ::testing::MatchesRegex("[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}"));
  return id;
}

TEST(ClientIdentity, BelongsToTheProfile) {
  const TempFolder one, other;
  const std::string id = IdOf(one);
  EXPECT_EQ(IdOf(one), id);
  EXPECT_NE(IdOf(other), id);
}

TEST(ClientIdentity, IsReplacedWhenItsFileIsDamaged) {
  const TempFolder profile;
  // These 11 characters are all allowed ones, so only the length betrays the damage.
  WriteFile(profile / "client-id", "0b8f52c3-6d");
  const std::string id = IdOf(profile);
  // The second run shows that the replacement was saved.
  EXPECT_EQ(IdOf(profile), id);
}

}  // namespace
}  // namespace nalto::test
