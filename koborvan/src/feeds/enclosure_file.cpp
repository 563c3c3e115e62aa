#include "koborvan/src/feeds/enclosure_file.h"

#include <algorithm>
#include <cstdlib>

#include "koborvan/src/utilities/application.h"
#include "platform/component/timer.h"
#include "platform/net/io_service.h"

namespace nalto::koborvan {
namespace {

Result GetEnclosuresFolder(Ref<nsIFile>& folder) {
  TRY(GetProfileFile(ProfileFolderKey, folder.Out()));
  return folder->Append("enclosures");
}

// The end of the enclosure's URL, which gives the file its extension. A stranger wrote it.
std::string NameEnding(std::string_view enclosure) {
  constexpr size_t Length = 5;
  const std::string_view path = enclosure.substr(0, enclosure.find('?'));
  if (path.size() < Length) return {};

  std::string ending(path.substr(path.size() - Length));
  const auto is_unsafe = [](char letter) {
    return !((letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z') ||
             (letter >= '0' && letter <= '9') || letter == '.' || letter == '-');
  };
  std::ranges::replace_if(ending, is_unsafe, '_');
  return ending;
}

}  // namespace

Result EnclosureFile::Assign(std::string_view url) {
  Ref<nsIFile> file;
  if (!url.empty()) {
    Ref<nsIURI> uri;
    TRY(NewUri(url, nullptr, uri.Out()));
    const auto file_url = Query<nsIFileURL>(uri);
    if (!file_url) return Result::NoInterface;
    TRY(file_url->GetFile(file.Out()));
  }
  url_ = url;
  return Answer(&file_, file);
}

Result EnclosureFile::PlannedUrl(const Database& database, std::string_view enclosure, std::string& url) {
  if (file_) return Answer(&url, url_);
  if (!planned_number_) planned_number_ = std::abs(int64_t{static_cast<int32_t>(Now())});

  for (int64_t& number = *planned_number_;; ++number) {
    Ref<nsIFile> file;
    TRY(GetEnclosuresFolder(file));
    TRY(file->Append("movie_" + std::to_string(number) + NameEnding(enclosure)));
    TRY(FileToUrlSpec(file, url));

    // A download that has received nothing yet has a row but no file.
    bool on_disk = false;
    bool in_a_row = false;
    TRY(file->Exists(&on_disk));
    TRY(database
            .Select("SELECT 1 FROM feedentry WHERE LocalFile NOTNULL AND LocalFile <> '' AND LocalFile = ?1",
                    url)
            .Find(in_a_row));
    if (!on_disk && !in_a_row) return Result::Ok;
  }
}

Result EnclosureFile::Claim(const Database& database, std::string_view enclosure) {
  constexpr uint32_t FolderPermissions = 0755;
  Ref<nsIFile> folder;
  TRY(GetEnclosuresFolder(folder));
  TRY(folder->CreateFolder(FolderPermissions));
  std::string url;
  TRY(PlannedUrl(database, enclosure, url));
  return Assign(url);
}

Result EnclosureFile::Remove() {
  if (Size()) TRY(file_->Remove());
  return Answer(this, EnclosureFile());
}

std::optional<int64_t> EnclosureFile::Ask(Result (nsIFile::*getter)(int64_t*)) const {
  int64_t value = 0;
  if (!file_ || Failed((*file_.*getter)(&value))) return std::nullopt;
  return value;
}

}  // namespace nalto::koborvan
