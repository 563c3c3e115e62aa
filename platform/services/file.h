// Files and folders by path, and the service that knows the well-known folders.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/component/managers.h"

namespace nalto {

inline constexpr std::string_view LocalFileContractId = PLATFORM_CONTRACT("file/local;1");
inline constexpr std::string_view DirectoryServiceContractId = PLATFORM_CONTRACT("file/directory_service;1");

// A path, whether or not anything lies there. Nothing is cached: each question goes to the file system.
struct nsIFile : nsISupports {
  static constexpr InterfaceId<nsIFile> Iid{"A6F03B71-52C9-4E8D-B0A4-19D7E65C2F38"};

  // A relative path is taken from the working folder.
  virtual Result InitWithNativePath(std::string_view path) = 0;
  virtual Result GetNativePath(std::string& path) = 0;

  // Goes down one level. A name that would lead anywhere else is an InvalidArgument.
  virtual Result Append(std::string_view name) = 0;

  virtual Result Exists(bool* exists) = 0;
  virtual Result GetFileSize(int64_t* bytes) = 0;
  virtual Result GetLastModifiedTime(int64_t* milliseconds) = 0;

  // Makes this folder and those on the way to it. It is no failure if it exists.
  virtual Result CreateFolder(uint32_t permissions) = 0;

  // Removes a file or an empty folder.
  virtual Result Remove() = 0;
};

inline Result NewLocalFile(std::string_view path, nsIFile** file) {
  Ref<nsIFile> made;
  TRY(CreateInstance(LocalFileContractId, made));
  TRY(made->InitWithNativePath(path));
  return made.CopyTo(file);
}

inline constexpr std::string_view ProfileFolderKey = "ProfD";

struct nsIDirectoryService : nsISupports {
  static constexpr InterfaceId<nsIDirectoryService> Iid{"4D92E7B8-0C15-4A63-9F7E-B83A50D1C6E2"};

  // A new file object that the caller may change; NotAvailable for an unknown key.
  virtual Result Get(std::string_view key, nsIFile** file) = 0;
};

}  // namespace nalto
