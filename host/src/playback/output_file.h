// A file that a playback option asks for. Without a name it swallows what it is given. Every call throws a
// Failure when the file cannot be written.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string_view>

#include "platform/component/owned.h"

namespace nalto::host {

class OutputFile {
 public:
  explicit OutputFile(std::filesystem::path name);

  void Write(std::string_view bytes);
  void Close();

 private:
  [[noreturn]] void Fail() const;

  std::filesystem::path name_;
  Owned<std::FILE, std::fclose> file_;
};

}  // namespace nalto::host
