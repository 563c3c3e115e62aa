/*
 * Writes bytes to an optional file and turns each failed open, write or close into a Failure.
 */
#include "host/src/playback/output_file.h"

#include <cerrno>
#include <cstring>

#include "host/src/failure.h"

namespace nalto::host {

OutputFile::OutputFile(std::filesystem::path name) : name_(std::move(name)) {
  if (name_.empty()) return;
  file_.reset(std::fopen(name_.c_str(), "wbe"));
  if (!file_) Fail();
}

void OutputFile::Write(std::string_view bytes) {
  if (file_ && std::fwrite(bytes.data(), 1, bytes.size(), file_.get()) != bytes.size()) Fail();
}

void OutputFile::Close() {
  // Closing flushes buffered bytes, so a write error may show only here. The release keeps the
  // destructor from closing the file again.
  if (file_ && std::fclose(file_.release()) != 0) Fail();
}

void OutputFile::Fail() const {
  const char* reason = std::strerror(errno);
  throw Failure(Result::Failure, "cannot write " + name_.string() + ": " + reason);
}

}  // namespace nalto::host
