// Downloading an enclosure over loopback. The memory that it takes must not grow with the file.
#include "bench/harness/harness.h"
#include "platform/testing/http_server.h"

namespace nalto::bench {
namespace {

using std::filesystem::path;

std::string FirstField(const std::string& text) { return text.substr(0, text.find('\t')); }

Contestant DownloadOf(size_t mib, test::HttpServer& server, const path& folder) {
  const std::string name = std::to_string(mib);
  constexpr size_t MiB = 1 << 20;
  // A child's peak memory starts out as this program's, so the server must not hold the whole file.
  server.Serve("/" + name + ".mp4", {.body = std::string(MiB, 'x'), .repeats = mib});
  server.Serve("/" + name, {.body = "<rss version='2.0'><channel><item><enclosure url='" + name +
                                    ".mp4'/></item></channel></rss>"});

  const path profile = folder / name;
  const std::string channel =
      FirstField(Run({"nalto", "--profile", profile, "open", server.Url("/" + name)}));
  const std::string entry = FirstField(Run({"nalto", "--profile", profile, "entries", channel}));
  return {name + " MiB", {"nalto", "--profile", profile, "download", entry}, [profile] {
            remove_all(profile / "enclosures");
          }};
}

void Download(const path& folder) {
  test::HttpServer server;
  const Contestant small = DownloadOf(8, server, folder);
  const Contestant large = DownloadOf(1024, server, folder);
  const auto costs = Measure({small, large});
  Goal("growth of the peak memory, in MiB", costs.at(large.name).peak_mib - costs.at(small.name).peak_mib, 1);
}

const Benchmark download("download", Download);

}  // namespace
}  // namespace nalto::bench
