// Temporary folders and whole files, for tests. A failure throws.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace nalto::test {

// A new folder that is removed with all it holds.
class TempFolder {
 public:
  TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder();

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

std::string ReadFile(const std::filesystem::path& file);

// Makes the folders on the way.
void WriteFile(const std::filesystem::path& file, std::string_view bytes);

// A file of the source tree, named from its top.
std::filesystem::path SourceFile(const std::filesystem::path& name);

// The bytes of a text such as "4E 4C 00 03".
std::string FromHex(std::string_view hex);

}  // namespace nalto::test
