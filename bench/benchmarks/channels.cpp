// Starting the catalogue and listing its channels, which must hardly depend on how many programmes they hold.
// Every other channel is a feed, with the long IDs that feeds have.
#include <algorithm>
#include <sstream>
#include <stdexcept>

#include "bench/harness/harness.h"
#include "platform/testing/files.h"

namespace nalto::bench {
namespace {

using std::filesystem::path;

constexpr int ChannelCount = 200;

// Channels refer to their videos by ID, and the videos themselves follow after all the channels.
// Both are written in one pass, hence the two streams.
std::string Document(int programmes) {
  const std::string description(300, 'd');
  std::ostringstream channels;
  std::ostringstream videos;
  for (int channel = 0; channel < ChannelCount; ++channel) {
    const bool is_feed = channel % 2 == 1;
    const std::string id =
        (is_feed ? "feed-https%3A%2F%2Fshows.example%2Frss%2F" : "c") + std::to_string(channel);
    const std::string urn_head = is_feed ? "urn:tv:shows.example:feed" : "urn:tv:";
    channels << "<channel id='" << id << "' urn='" << urn_head << id << "'><title>Channel</title>";
    // Deals the programmes out in turn: channel c holds c, c + 200, c + 400 and so on. With 500
    // programmes, channels 0 to 99 hold three each and 100 to 199 hold two, which makes 300 + 200
    // = 500.
    for (int number = channel; number < programmes; number += ChannelCount) {
      const std::string video =
          (is_feed ? id + "#video=https%3A%2F%2Fshows.example%2Fepisodes%2F" : "p") + std::to_string(number);
      channels << "<video id='" << video << "'/>";
      videos << "<video id='" << video << "' urn='" << urn_head << video << "'><title>Programme</title>"
             << "<description>" << description << "</description></video>";
    }
    channels << "</channel>";
  }
  return "<kob version='1'>" + channels.str() + videos.str() + "</kob>";
}

// Loads a catalogue of this size into a profile of its own, named after the number, and returns
// the command to be measured. The loading itself is not measured.
Command ListingOf(int programmes, const path& folder) {
  const path profile = folder / std::to_string(programmes);
  test::WriteFile(folder / "document.xml", Document(programmes));
  Run({"nalto", "--profile", profile, "load", folder / "document.xml"});

  Command listing = {"nalto", "--profile", profile, "channels"};
  // The listing has one line for each channel. Checking that once here keeps a listing that came
  // out short from passing as a fast one.
  if (std::ranges::count(Run(listing), '\n') != ChannelCount)
    throw std::runtime_error("channels are missing");
  return listing;
}

void Channels(const path& folder) {
  const std::string few = "200 channels, 500 programmes";
  const std::string many = "200 channels, 50,000 programmes";
  const auto costs =
      Measure({{few, ListingOf(500, folder)}, {many, ListingOf(50'000, folder)}}, /*rounds=*/20);
  // A hundred times the programmes may at most double the time, so a listing whose cost followed
  // their number would miss this by far.
  Goal("50,000 programmes / 500, wall time", costs.at(many).wall_seconds / costs.at(few).wall_seconds, 2);
}

const Benchmark channels("channels", Channels);

}  // namespace
}  // namespace nalto::bench
