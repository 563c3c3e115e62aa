/*
 * Gives tests temporary folders, whole-file reads and writes in binary mode, and bytes from
 * hexadecimal text. A file that cannot be opened raises an exception instead of passing for an
 * empty one.
 */
#include "platform/testing/files.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace nalto::test {

TempFolder::TempFolder() {
  std::string name = std::filesystem::temp_directory_path() / "nalto-test-XXXXXX";
  if (!mkdtemp(name.data())) throw std::runtime_error("cannot make " + name);
  // mkdtemp has replaced the X's in name by now, so this is the folder's real path.
  path_ = name;
}

TempFolder::~TempFolder() {
  // With an error code remove_all reports failure without throwing, which in a destructor would
  // end the program.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string ReadFile(const std::filesystem::path& file) {
  const std::ifstream stream(file, std::ios::binary);
  if (!stream) throw std::runtime_error("cannot read " + file.string());
  std::ostringstream bytes;
  bytes << stream.rdbuf();
  return std::move(bytes).str();
}

void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream stream(file, std::ios::binary);
  if (!(stream << bytes << std::flush)) throw std::runtime_error("cannot write " + file.string());
}

std::filesystem::path SourceFile(const std::filesystem::path& name) { return NALTO_SOURCE_DIR / name; }

std::string FromHex(std::string_view hex) {
  // The numbers need spaces between them: "0A ff" gives two bytes. Reading stops at the first word
  // that is not hexadecimal.
  std::istringstream numbers{std::string(hex)};
  std::string bytes;
  for (unsigned byte = 0; numbers >> std::hex >> byte;) bytes += static_cast<char>(byte);
  return bytes;
}

}  // namespace nalto::test
