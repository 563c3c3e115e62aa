/*
 * Implements file objects over a stored absolute path, and the folder service that hands them out.
 * Questions about a file go through ReadStatus, which asks the system anew each time and turns
 * errno into a Result.
 */
#include "platform/services/file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "platform/component/implements.h"
#include "platform/component/runtime.h"
#include "platform/services/src/components.h"

namespace nalto {
namespace {

class LocalFile final : public Implements<nsIFile> {
 public:
  Result InitWithNativePath(std::string_view path) override {
    // The system calls below take C strings, which would silently end at an embedded null
    // character.
    if (path.empty() || path.find('\0') != std::string_view::npos) return Result::InvalidArgument;
    std::error_code error;
    path_ = std::filesystem::absolute(path, error);
    return error ? ResultFromErrno(error.value()) : Result::Ok;
  }

  Result GetNativePath(std::string& path) override { return Answer(&path, path_.native()); }

  Result Append(std::string_view name) override {
    // The explicit length keeps the null character in the set; without it the view would hold just
    // "/".
    constexpr std::string_view Forbidden("/\0", 2);
    if (name.empty() || name == "." || name == ".." || name.find_first_of(Forbidden) != name.npos) {
      return Result::InvalidArgument;
    }
    path_ /= name;
    return Result::Ok;
  }

  Result Exists(bool* exists) override {
    Status status;
    const Result result = ReadStatus(status);
    TRY(Answer(exists, Succeeded(result)));
    // A missing file is an answer, not a failure. Other errors are passed on, with the out value
    // false.
    return result == Result::FileNotFound ? Result::Ok : result;
  }

  Result GetFileSize(int64_t* bytes) override {
    Status status;
    TRY(ReadStatus(status));
    return Answer(bytes, status.st_size);
  }

  Result GetLastModifiedTime(int64_t* milliseconds) override {
    Status status;
    TRY(ReadStatus(status));
    // 2 s and 345,678,901 ns give 2345.
    return Answer(milliseconds, status.st_mtim.tv_sec * 1000 + status.st_mtim.tv_nsec / 1'000'000);
  }

  Result CreateFolder(uint32_t permissions) override {
    std::filesystem::path folder;
    // For /a/b the folder grows from "/" to "/a" and "/a/b", so each parent exists before its
    // child is made.
    for (const std::filesystem::path& name : path_) {
      folder /= name;
      std::error_code ignored;
      if (!is_directory(folder, ignored) && mkdir(folder.c_str(), permissions) != 0) {
        // Another process may have been quicker.
        const int error = errno;
        // The errno of mkdir was saved first, because this check may overwrite it.
        if (!is_directory(folder, ignored)) return ResultFromErrno(error);
      }
    }
    return Result::Ok;
  }

  Result Remove() override { return std::remove(path_.c_str()) == 0 ? Result::Ok : ResultFromErrno(errno); }

 private:
  using Status = struct stat;

  Result ReadStatus(Status& status) const {
    return stat(path_.c_str(), &status) == 0 ? Result::Ok : ResultFromErrno(errno);
  }

  std::filesystem::path path_;
};

class DirectoryService final : public Implements<nsIDirectoryService> {
 public:
  Result Get(std::string_view key, nsIFile** file) override {
    // Clears the out value first, so a failure leaves no stale pointer.
    TRY(Answer(file, nullptr));
    if (key != ProfileFolderKey) return Result::NotAvailable;
    return NewLocalFile(Settings().profile.native(), file);
  }
};

}  // namespace

constexpr Constructor NewFile = Construct<LocalFile>;
constexpr Constructor NewDirectoryService = Construct<DirectoryService>;

}  // namespace nalto
