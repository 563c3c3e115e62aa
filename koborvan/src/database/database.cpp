#include "koborvan/src/database/database.h"

#include "koborvan/include/upgrader.h"
#include "koborvan/src/utilities/application.h"

namespace nalto::koborvan {

Result OpenDatabase(Database& database) {
  database = {};
  Ref<nsIFile> file;
  TRY(GetProfileFile(ProfileFolderKey, file.Out()));
  TRY(file->Append(DatabaseFileName));

  const auto storage = GetService<mozIStorageService>(StorageServiceContractId);
  if (!storage) return Result::Unexpected;
  Ref<mozIStorageConnection> connection;
  TRY(storage->OpenDatabase(file, connection.Out()));
  database = Database(connection);
  return connection ? Result::Ok : Result::Failure;
}

}  // namespace nalto::koborvan
