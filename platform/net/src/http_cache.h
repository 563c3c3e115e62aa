// The HTTP cache: one file for each URL in the profile's "cache" folder. A copy is only ever used after the
// server has confirmed it. Files appear by renaming, so several programs can share the folder, and the cache
// failing never fails a request.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/net/src/http_response.h"

namespace nalto {

struct CachedResponse {
  // Null when there is no whole copy.
  static std::unique_ptr<CachedResponse> Open(const std::string& url);

  HttpResponse response;
  std::ifstream body;  // Stays readable even if the copy is replaced or evicted.
};

// Writes a response as it arrives. Without Commit nothing is kept.
class CacheWriter {
 public:
  // Drops the copy that this response supersedes. Null for one that could not be revalidated.
  static std::unique_ptr<CacheWriter> Start(const std::string& url, const HttpResponse& response);

  explicit CacheWriter(std::filesystem::path target);
  ~CacheWriter();

  void Append(std::string_view bytes);
  void Commit();

 private:
  const std::filesystem::path target_;
  const std::filesystem::path draft_;
  std::ofstream stream_;
};

}  // namespace nalto
