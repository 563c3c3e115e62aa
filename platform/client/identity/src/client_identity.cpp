/*
 * Reads the installation's identifier from a file in the profile, or generates one and writes it
 * there if the file is missing or malformed. Nothing is held in memory, so each request reads the
 * file again.
 */
#include "platform/client/identity/client_identity.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include "platform/component/implements.h"
#include "platform/component/managers.h"
#include "platform/component/runtime.h"
#include "platform/services/uuid_generator.h"

namespace nalto {
namespace {

// The identifier goes into a request header, so a damaged one is replaced.
bool IsWellFormed(std::string_view id) {
  // A UUID has 32 hexadecimal digits and 4 hyphens.
  constexpr size_t UuidLength = 36;
  return id.size() == UuidLength &&
         std::ranges::all_of(id, [](unsigned char letter) { return std::isxdigit(letter) || letter == '-'; });
}

class ClientIdentity final : public Implements<IClientIdentity> {
 public:
  Result GetClientId(std::string& id) override {
    const std::filesystem::path file = Settings().profile / "client-id";
    // Reading stops at white space, so the line end written below does not count towards the
    // length.
    if (std::ifstream(file) >> id && IsWellFormed(id)) return Result::Ok;

    Ref<nsIUUIDGenerator> generator;
    TRY(GetService(UuidGeneratorContractId, generator));
    TRY(generator->GenerateUUID(id));
    // The flush in std::endl makes a failed write show in the stream's state before it is tested.
    return std::ofstream(file) << id << std::endl ? Result::Ok : Result::FileAccessDenied;
  }
};

constexpr ComponentInfo Components[] = {
    {"Client identity", {}, ClientIdentityContractId, Construct<ClientIdentity>}};

}  // namespace
}  // namespace nalto

NALTO_MODULE("identity", nalto::Components)
