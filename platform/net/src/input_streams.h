// The two input streams: over bytes in memory and over a file.
#pragma once

#include <cstdio>
#include <string>

#include "platform/component/implements.h"
#include "platform/component/owned.h"
#include "platform/net/streams.h"

namespace nalto {

class StringInputStream final : public Implements<nsIStringInputStream> {
 public:
  // Drops whatever was still unread and starts at the new bytes, so one stream can serve block
  // after block.
  Result ShareData(std::string_view bytes) override { return Answer(&rest_, bytes); }
  Result Read(std::span<char> buffer, uint32_t* count) override;

 private:
  std::string_view rest_;
};

class FileInputStream final : public Implements<nsIFileInputStream> {
 public:
  Result Open(const std::string& path);

  Result Init(nsIFile* file) override;
  Result Read(std::span<char> buffer, uint32_t* count) override;

 private:
  // Null until Open succeeds, and Read refuses until then. The file is closed along with the
  // stream.
  Owned<std::FILE, std::fclose> file_;
};

}  // namespace nalto
