// Writes a media file as the three streams of a stored programme, with an index entry for each seek point.
#pragma once

#include <filesystem>
#include <string>

#include "tools/src/stream_header.h"

namespace nalto::pack {

// Each stream becomes the file of the store that is named by its URN.
struct StoredJob {
  std::filesystem::path input;
  std::filesystem::path store;
  std::string video_urn;
  std::string audio_urn;
  std::string header_urn;
  int header_version = NewestHeaderVersion;
};

void PackStored(const StoredJob& job);

}  // namespace nalto::pack
