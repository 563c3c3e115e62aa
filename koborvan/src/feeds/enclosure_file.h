// The file in the profile's "enclosures" folder that belongs to one feed item. An item has none until it
// claims one, and never touches a file that is not its own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/services/file.h"
#include "platform/storage/database.h"

namespace nalto::koborvan {

class EnclosureFile {
 public:
  // Takes the "file" URL that the item's row holds, or the empty text.
  Result Assign(std::string_view url);

  // Empty, and null, while no file is claimed.
  const std::string& url() const { return url_; }
  nsIFile* file() const { return file_; }

  // Nothing while there is no file on disk.
  std::optional<int64_t> Size() const { return Ask(&nsIFile::GetFileSize); }
  std::optional<int64_t> ModifiedTime() const { return Ask(&nsIFile::GetLastModifiedTime); }

  // The URL of the file that is claimed, or else of the one that Claim takes unless another item is faster.
  Result PlannedUrl(const Database& database, std::string_view enclosure, std::string& url);

  // Makes sure of a name and of the folder. The name is safe from other items once it is in the item's row.
  Result Claim(const Database& database, std::string_view enclosure);

  // Deletes the file, if there is one, and gives up the name.
  Result Remove();

 private:
  std::optional<int64_t> Ask(Result (nsIFile::*getter)(int64_t*)) const;

  std::string url_;
  Ref<nsIFile> file_;
  std::optional<int64_t> planned_number_;
};

}  // namespace nalto::koborvan
