// A file that takes its name only when it is complete, so that a failure leaves an earlier one as it was. A
// FIFO or a device is written directly. Failures throw.
#pragma once

#include <filesystem>
#include <fstream>
#include <string_view>

namespace nalto::pack {

class OutputFile {
 public:
  // Makes the folders on the way, and refuses to take the place of the input.
  OutputFile(std::filesystem::path file, const std::filesystem::path& input);
  ~OutputFile();

  void Write(std::string_view bytes);
  void Commit();

  uint64_t size() const { return size_; }

 private:
  void CheckStream() const;

  const std::filesystem::path file_;
  std::filesystem::path draft_;  // Empty when there is none.
  std::ofstream stream_;
  uint64_t size_ = 0;
};

}  // namespace nalto::pack
