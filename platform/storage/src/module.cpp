// The storage service.
#include "platform/services/file.h"
#include "platform/storage/src/connection.h"

namespace nalto {
namespace {

class StorageService final : public Implements<mozIStorageService> {
 public:
  Result OpenDatabase(nsIFile* file, mozIStorageConnection** connection) override {
    // The output is cleared first, so a later failure leaves the caller with null.
    TRY(Answer(connection, nullptr));
    if (!file) return Result::NullPointer;
    std::string path;
    TRY(file->GetNativePath(path));
    const auto opened = MakeRef<StorageConnection>();
    TRY(opened->Open(path));
    return opened.CopyTo(connection);
  }
};

constexpr ComponentInfo Components[] = {{"Storage", {}, StorageServiceContractId, Construct<StorageService>}};

}  // namespace
}  // namespace nalto

NALTO_MODULE("storage", nalto::Components)
