/*
 * Produces random UUIDs as lower-case text, using libuuid for both the bytes and the formatting.
 */
#include "platform/services/uuid_generator.h"

#include <uuid.h>

#include "platform/component/implements.h"
#include "platform/services/src/components.h"

namespace nalto {
namespace {

class UuidGenerator final : public Implements<nsIUUIDGenerator> {
 public:
  Result GenerateUUID(std::string& uuid) override {
    uuid_t bytes;
    uuid_generate_random(bytes);
    // Room for 36 characters and the terminating null.
    char text[UUID_STR_LEN];
    uuid_unparse_lower(bytes, text);
    return Answer(&uuid, text);
  }
};

}  // namespace

constexpr Constructor NewUuidGenerator = Construct<UuidGenerator>;

}  // namespace nalto
