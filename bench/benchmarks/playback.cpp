// The players and the input nodes, unpaced, on a minute of 720p25 H.264 at 2.5 Mbit/s with AAC. Everybody
// decodes on one thread and converts to 32-bit RGB.
#include <algorithm>
#include <iterator>
#include <sstream>

#include "bench/harness/harness.h"

namespace nalto::bench {
namespace {

using std::filesystem::path;

constexpr int Seconds = 60;

// The longer programme repeats the clip this often.
constexpr int Repeats = 4;

// Equal runs differ by most of a mebibyte in the pages of the libraries that they touch.
constexpr double MemoryJitterMib = 2;

// A command from fixed words, with FILE standing for the file.
Command CommandFor(const path& file, const std::string& words) {
  std::istringstream stream(words);
  Command command(std::istream_iterator<std::string>(stream), {});
  for (std::string& word : command) {
    if (word.ends_with("FILE")) word.replace(word.rfind("FILE"), std::string::npos, file);
  }
  return command;
}

const std::string MakeClip = "ffmpeg -f lavfi -i testsrc2=s=1280x720:r=25 -f lavfi -i sine=r=48000 -t " +
                             std::to_string(Seconds) + " -c:v libx264 -b:v 2500k -g 50 -c:a aac -ac 2 FILE";

// Like a player, it hands over what it has decoded. With "-f null" it would be the bare loop over again.
const std::string Ffmpeg =
    "ffmpeg -y -threads 1 -i FILE -pix_fmt bgra -f rawvideo /dev/null -f s16le /dev/null";

const std::string GStreamer =
    "gst-launch-1.0 -q filesrc location=FILE ! qtdemux name=file "
    "file.video_0 ! queue ! avdec_h264 max-threads=1 ! videoconvert ! video/x-raw,format=BGRA ! fakesink "
    "file.audio_0 ! queue ! avdec_aac ! audioconvert ! audio/x-raw,format=S16LE ! fakesink";

Command StoredPlayer(const path& file, const path& store) {
  const Command streams = {"--store", store,      "--video",  "urn:tv:v",
                           "--audio", "urn:tv:a", "--header", "urn:tv:h"};
  const auto with_streams = [&](Command command) {
    command.insert(command.end(), streams.begin(), streams.end());
    return command;
  };
  Run(with_streams({"nalto-pack", "stored", file}));
  return with_streams({"nalto", "play", "stored", "--unpaced"});
}

// A live stream has no end, so the player is told when to stop.
Command LivePlayer(const path& file, const path& store) {
  Run({"nalto-pack", "live", file, store / "live/1"});
  return {"nalto",   "play", "live",      "--id",     "1",
          "--store", store,  "--unpaced", "--length", std::to_string(Seconds * 1000 - 100)};
}

void Playback(const path& folder) {
  const path clip = folder / "clip.mp4";
  Run(CommandFor(clip, MakeClip));
  // Its first run of all takes stock of its plug-ins.
  Run({"gst-launch-1.0", "fakesrc", "num-buffers=1", "!", "fakesink"});

  const auto costs = MeasureInSlices({{"bare loop", {"bare-loop", clip}},
                                      {"ffmpeg", CommandFor(clip, Ffmpeg)},
                                      {"GStreamer", CommandFor(clip, GStreamer)},
                                      {"stored player", StoredPlayer(clip, folder)},
                                      {"live player", LivePlayer(clip, folder)}});
  const double faster_peer = std::min(costs.at("ffmpeg").cpu_seconds, costs.at("GStreamer").cpu_seconds);
  for (const std::string player : {"stored player", "live player"}) {
    const double seconds = costs.at(player).cpu_seconds;
    Goal(player + " / bare loop, CPU time", seconds / costs.at("bare loop").cpu_seconds, 1.2);
    Goal(player + " / faster peer, CPU time", seconds / faster_peer, 0.9);
  }
  const double peak_mib = costs.at("stored player").peak_mib;
  Goal("stored player, peak MiB", peak_mib, 75);

  const path long_file = folder / "long.mp4";
  Run({"ffmpeg", "-stream_loop", std::to_string(Repeats - 1), "-i", clip, "-c", "copy", long_file});
  const std::string longer = "stored player, " + std::to_string(Repeats) + " times as long";
  const Cost long_cost = Measure({{longer, StoredPlayer(long_file, folder)}}, 1).at(longer);
  Goal(longer + ", growth in MiB", long_cost.peak_mib - peak_mib, MemoryJitterMib);
}

// The same clip as it is, and recoded as Windows Media.
void InputNodes(const path& folder) {
  const path mp4 = folder / "clip.mp4";
  const path wmv = folder / "clip.wmv";
  Run(CommandFor(mp4, MakeClip));
  Run({"ffmpeg", "-i", mp4, "-c:v", "wmv2", "-b:v", "2500k", "-c:a", "wmav2", wmv});
  for (const auto& [kind, file] : {std::pair<std::string, path>{"quicktime", mp4}, {"asf", wmv}}) {
    const auto costs = MeasureInSlices(
        {{"ffmpeg", CommandFor(file, Ffmpeg)}, {kind, {"nalto", "play", kind, file, "--unpaced"}}});
    Goal(kind + " / ffmpeg, CPU time", costs.at(kind).cpu_seconds / costs.at("ffmpeg").cpu_seconds, 1.3);
  }
}

const Benchmark playback("playback", Playback);
const Benchmark input_nodes("input-nodes", InputNodes);

}  // namespace
}  // namespace nalto::bench
