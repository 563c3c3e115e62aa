/*
 * Stores responses on disk and finds them again by URL. A CacheWriter fills a draft under a name
 * of its own, and Commit completes the size line and renames the draft to the place where
 * CachedResponse::Open looks. Open believes a file only if its stated size and URL are right. File
 * errors end in a missing copy, not in a failure for the caller. Modification times serve as times
 * of last use, by which Trim evicts.
 */
#include "platform/net/src/http_cache.h"

#include <unistd.h>

#include <algorithm>
#include <iomanip>
#include <vector>

#include "platform/component/runtime.h"

namespace nalto {
namespace {

namespace fs = std::filesystem;

constexpr uintmax_t MaxTotalSize = 64 << 20;
constexpr std::streamoff MaxEntrySize = 16 << 20;

// A file holds a line each for its own size, the URL and these headers, and then the body.
constexpr const char* KeptHeaders[] = {"etag", "last-modified", "content-type"};
// Commit overwrites the size in place, so the field needs a fixed width. The largest entry,
// 16777216 bytes, takes 8 of the 12 places.
constexpr int SizeWidth = 12;

// Two URLs with the same hash share a file; the URL line inside tells whose copy it is.
fs::path FileFor(const std::string& url) {
  return Settings().profile / "cache" / std::to_string(std::hash<std::string>()(url));
}

// Removes the files that were used longest ago, among them any drafts of a program that was killed.
void Trim(const fs::path& folder) {
  struct File {
    fs::file_time_type used;
    uintmax_t size;
    fs::path path;
  };
  std::vector<File> files;
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; entry != end; entry.increment(error)) {
    File file{entry->last_write_time(error), entry->file_size(error), entry->path()};
    if (!error) files.push_back(std::move(file));
  }
  std::ranges::sort(files, std::greater(), &File::used);
  uintmax_t total = 0;
  for (const File& file : files) {
    total += file.size;
    // Files come newest first and removed ones still count: with 40, 20 and 10 MiB the sums are
    // 40, 60 and 70, so the third goes, and so does everything older.
    if (total > MaxTotalSize) fs::remove(file.path, error);
  }
}

}  // namespace

std::unique_ptr<CachedResponse> CachedResponse::Open(const std::string& url) {
  const fs::path file = FileFor(url);
  auto cached = std::make_unique<CachedResponse>();
  std::ifstream& stream = cached->body;
  stream.open(file, std::ios::binary | std::ios::ate);
  // The stream was opened at its end, so this is the file's real size, or -1 if it did not open.
  const std::streamoff size = stream.tellg();

  std::streamoff stated_size = 0;
  std::string stated_url;
  std::getline(stream.seekg(0) >> stated_size >> std::ws, stated_url);
  for (const char* name : KeptHeaders) std::getline(stream, cached->response.headers[name]);
  if (!stream || stated_size != size || stated_url != url) return nullptr;

  // An empty line stands for a header that the response lacked, so it must not appear as present.
  std::erase_if(cached->response.headers, [](const auto& header) { return header.second.empty(); });
  cached->response.status = HttpOk;
  std::error_code ignored;
  // Marks the copy as just used, which keeps it from being evicted early.
  fs::last_write_time(file, fs::file_time_type::clock::now(), ignored);
  return cached;
}

std::unique_ptr<CacheWriter> CacheWriter::Start(const std::string& url, const HttpResponse& response) {
  const fs::path file = FileFor(url);
  std::error_code ignored;
  fs::remove(file, ignored);
  const bool has_validator = !response.Header("etag").empty() || !response.Header("last-modified").empty();
  if (!has_validator || response.Header("cache-control").find("no-store") != std::string::npos) {
    return nullptr;
  }

  fs::create_directory(file.parent_path(), ignored);
  auto writer = std::make_unique<CacheWriter>(file);
  // The 0 holds the place of the size, which is known only at Commit.
  writer->stream_ << std::setw(SizeWidth) << 0 << '\n' << url << '\n';
  for (const char* name : KeptHeaders) writer->stream_ << response.Header(name) << '\n';
  return writer;
}

CacheWriter::CacheWriter(fs::path target)
    : target_(std::move(target)),
      draft_(target_.native() + '.' + std::to_string(getpid()) + '.' +
             std::to_string(reinterpret_cast<uintptr_t>(this))),
      stream_(draft_, std::ios::binary) {}

CacheWriter::~CacheWriter() {
  std::error_code ignored;
  // After a successful Commit the draft has been renamed, and this removes nothing.
  fs::remove(draft_, ignored);
}

void CacheWriter::Append(std::string_view bytes) {
  // The limit includes the header lines. Once the stream has failed, later writes do nothing and
  // Commit gives up.
  if (std::streamoff{stream_.tellp()} + std::ssize(bytes) > MaxEntrySize) stream_.setstate(std::ios::failbit);
  stream_ << bytes;
}

void CacheWriter::Commit() {
  const std::streamoff size = stream_.tellp();
  stream_.seekp(0) << std::setw(SizeWidth) << size;
  // Closing flushes the last bytes, so the check for errors has to come after it.
  stream_.close();
  if (!stream_) return;
  std::error_code ignored;
  fs::rename(draft_, target_, ignored);
  Trim(target_.parent_path());
}

}  // namespace nalto
