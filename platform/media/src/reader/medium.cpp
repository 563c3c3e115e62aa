/*
 * Finds out what kind of location it is given and opens the matching medium, for local files one
 * that reads through a descriptor. Web addresses are handed on to OpenWebMedium. ReadWhole builds
 * on ReadAt, which may give fewer bytes than asked.
 */
#include "platform/media/src/reader/medium.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/media/src/reader/web_medium.h"
#include "platform/net/curl.h"

namespace nalto::media {
namespace {

class FileMedium final : public Medium {
 public:
  FileMedium(int descriptor, uint64_t size) : descriptor_(descriptor), size_(size) {}
  ~FileMedium() override { close(descriptor_); }

  size_t ReadAt(uint64_t offset, std::span<uint8_t> buffer) override {
    // pread takes its offset with each call and moves no shared file position, so several tracks
    // can read at once without a lock. Its -1 for an error becomes 0, the same answer as at the
    // end.
    return std::max<ssize_t>(pread(descriptor_, buffer.data(), buffer.size(), offset), 0);
  }
  std::optional<uint64_t> Size() override { return size_; }

 private:
  const int descriptor_;
  const uint64_t size_;
};

Result OpenFile(const std::string& path, std::shared_ptr<Medium>& medium) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return ResultFromErrno(errno);
  // Opening a pipe or a device could wait for ever.
  if (!S_ISREG(status.st_mode)) return Result::UnknownMediaFormat;
  const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return ResultFromErrno(errno);
  medium = std::make_shared<FileMedium>(descriptor, status.st_size);
  return Result::Ok;
}

}  // namespace

// On false, the front of the buffer may already have been overwritten. An empty buffer succeeds
// without a read.
bool Medium::ReadWhole(uint64_t offset, std::span<uint8_t> buffer) {
  while (!buffer.empty()) {
    const size_t count = ReadAt(offset, buffer);
    if (count == 0) return false;
    offset += count;
    buffer = buffer.subspan(count);
  }
  return true;
}

Result OpenMedium(const std::string& location, std::shared_ptr<Medium>& medium) {
  // A leading slash decides first, so "/clips/a:b.wmv" is a path although it has a colon. A
  // relative path with a colon is parsed as a URL.
  if (location.starts_with('/') || location.find(':') == std::string::npos) return OpenFile(location, medium);

  const curl::Url url = curl::ParseUrl(location);
  if (!url) return Result::MalformedUri;
  const std::string scheme = curl::PartOf(url, CURLUPART_SCHEME);
  if (scheme == "file") return OpenFile(curl::PartOf(url, CURLUPART_PATH), medium);
  if (scheme == "http" || scheme == "https") return OpenWebMedium(location, medium);
  return Result::UnknownProtocol;
}

}  // namespace nalto::media
