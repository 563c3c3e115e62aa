/*
 * Writes to a draft beside the target, which Commit renames over it. Without a Commit the
 * destructor removes the draft, so an exception on the way leaves the target alone.
 */
#include "tools/src/output_file.h"

#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace nalto::pack {

OutputFile::OutputFile(std::filesystem::path file, const std::filesystem::path& input)
    : file_(std::move(file)) {
  std::error_code reported_by_the_stream;
  if (equivalent(file_, input, reported_by_the_stream)) {
    throw std::runtime_error(file_.string() + " is the input file");
  }
  create_directories(file_.parent_path(), reported_by_the_stream);
  // A link to an existing file is written directly too, since a rename would replace the link
  // itself.
  if (!exists(file_) || is_regular_file(symlink_status(file_))) {
    draft_ = file_.string() + "." + std::to_string(getpid()) + ".draft";
  }
  stream_.open(draft_.empty() ? file_ : draft_, std::ios::binary);
  CheckStream();
}

OutputFile::~OutputFile() {
  std::error_code ignored;
  if (!draft_.empty()) remove(draft_, ignored);
}

void OutputFile::Write(std::string_view bytes) {
  stream_ << bytes;
  CheckStream();
  size_ += bytes.size();
}

void OutputFile::Commit() {
  // Closing flushes the last bytes, so a full disk is noticed before the rename.
  stream_.close();
  CheckStream();
  if (!draft_.empty()) rename(draft_, file_);
  draft_.clear();
}

void OutputFile::CheckStream() const {
  if (!stream_) throw std::system_error(errno, std::generic_category(), "cannot write " + file_.string());
}

}  // namespace nalto::pack
