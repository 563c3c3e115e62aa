// Taking in a podcast feed of 10,000 items from a server on loopback, into a new profile.
#include <sstream>

#include "bench/harness/harness.h"
#include "platform/testing/files.h"
#include "platform/testing/http_server.h"

namespace nalto::bench {
namespace {

using std::filesystem::path;

constexpr int Items = 10'000;

// Newest first, with show notes of a few hundred bytes.
std::string MakeFeed(int items) {
  // The sentence has 31 bytes, so twelve of them make notes of 372 bytes.
  std::string notes;
  for (int sentence = 0; sentence < 12; ++sentence) notes += "Some words about this episode. ";

  std::ostringstream feed;
  feed << "<?xml version='1.0' encoding='UTF-8'?>\n<rss version='2.0'><channel><title>Daily</title>"
          "<link>http://site.example/</link><description>Every day</description>\n";
  // Counts down, so that the highest number comes first. The page's address also serves as the
  // guid, which makes every item distinct.
  for (int item = items; item > 0; --item) {
    const std::string page = "http://site.example/episodes/" + std::to_string(item);
    feed << "<item><title>Episode " << item << "</title><link>" << page << "</link><guid>" << page
         << "</guid><pubDate>Mon, 06 Jan 2025 10:00:00 GMT</pubDate><description><![CDATA[<p><img src='"
         << page << ".jpg'>" << notes << "</p>]]></description><enclosure url='" << page
         << ".mp3' length='1000000' type='audio/mpeg'/></item>\n";
  }
  return feed.str() + "</channel></rss>\n";
}

// The profile is removed before each run, so every round takes the feed in from nothing instead of
// updating what the last round stored. The lambda holds its own copy of the path, since it is
// called long after this function has returned.
Contestant Nalto(const std::string& name, const std::string& command, const std::string& url,
                 const path& profile) {
  return {name, {"nalto", command, url, "--profile", profile}, [profile] { remove_all(profile); }};
}

// Wiping the home folder also removes cache.db, so each reload starts without stored items. The
// list of URLs lies in the same folder and has to be written again each time.
Contestant Newsboat(const std::string& url, const path& home) {
  return {"newsboat",
          {"env", "HOME=" + home.string(), "newsboat", "-u", home / "urls", "-c", home / "cache.db", "-x",
           "reload"},
          [url, home] {
            remove_all(home);
            test::WriteFile(home / "urls", url + "\n");
          }};
}

void Feed(const path& folder) {
  test::HttpServer server;
  server.Serve("/feed", {.body = MakeFeed(Items)});
  server.Serve("/long", {.body = MakeFeed(4 * Items)});

  const std::string longer = "nalto load, 4 times the items";
  // The three nalto contestants share one profile folder. That works because Measure runs one
  // program at a time and prepares each just before its run; programs that took turns in slices
  // would delete each other's profile.
  const auto costs = Measure({Newsboat(server.Url("/feed"), folder / "newsboat"),
                              Nalto("nalto load", "load", server.Url("/feed"), folder / "profile"),
                              Nalto("nalto open", "open", server.Url("/feed"), folder / "profile"),
                              Nalto(longer, "load", server.Url("/long"), folder / "profile")});
  // An opened feed comes in with the catalogue service and the feed service running from the start.
  for (const std::string name : {"nalto load", "nalto open"}) {
    Goal(name + " / newsboat, wall time", costs.at(name).wall_seconds / costs.at("newsboat").wall_seconds,
         0.8);
    Goal(name + ", peak MiB", costs.at(name).peak_mib, 100);
  }
  // Time in proportion to the items would give 4, so 5 leaves a quarter to spare. Work that grew
  // with the square of the items would come to about 16.
  Goal(longer + " / once, wall time", costs.at(longer).wall_seconds / costs.at("nalto load").wall_seconds, 5);
}

const Benchmark feed("feed", Feed);

}  // namespace
}  // namespace nalto::bench
