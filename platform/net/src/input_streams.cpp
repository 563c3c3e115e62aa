/*
 * Reads bytes from a caller's memory or from a file, each call going on where the last one stopped
 * and counting 0 at the end.
 */
#include "platform/net/src/input_streams.h"

#include <cerrno>

#include "platform/services/file.h"

namespace nalto {

Result StringInputStream::Read(std::span<char> buffer, uint32_t* count) {
  // With 10 bytes left and a buffer of 4, successive calls count 4, 4, 2 and then 0.
  const size_t copied = rest_.copy(buffer.data(), buffer.size());
  rest_.remove_prefix(copied);
  return Answer(count, copied);
}

Result FileInputStream::Open(const std::string& path) {
  file_.reset(std::fopen(path.c_str(), "rbe"));
  return file_ ? Result::Ok : ResultFromErrno(errno);
}

Result FileInputStream::Init(nsIFile* file) {
  if (!file) return Result::NullPointer;
  std::string path;
  TRY(file->GetNativePath(path));
  return Open(path);
}

Result FileInputStream::Read(std::span<char> buffer, uint32_t* count) {
  if (!file_) return Result::NotInitialized;
  // Counted before the error check, so that bytes read ahead of a failure are still reported.
  TRY(Answer(count, std::fread(buffer.data(), 1, buffer.size(), file_.get())));
  return std::ferror(file_.get()) ? ResultFromErrno(errno) : Result::Ok;
}

}  // namespace nalto
