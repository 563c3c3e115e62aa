// The stored and the live player, unpaced, on a minute of 720p25 H.264 at 2.5 Mbit/s with AAC. Everybody
// decodes on one thread and converts to 32-bit RGB.
#include <algorithm>

#include "bench/harness/harness.h"
#include "platform/testing/clip.h"

namespace nalto::bench {
namespace {

using std::filesystem::path;

constexpr int Seconds = 60;

// The longer programme repeats the clip this often.
constexpr int Repeats = 4;

test::Clip MakeClip() {
  return test::Clip({.seconds = Seconds,
                     .width = 1280,
                     .height = 720,
                     .seek_point_interval = 50,
                     .ffmpeg_options = {"-b:v", "2500k", "-threads", "0"}});
}

Command GStreamer(const path& file) {
  return {"gst-launch-1.0", "-q", "filesrc", "location=" + file.string(), "!", "qtdemux", "name=file",
          // The video branch.
          "file.video_0", "!", "queue", "!", "avdec_h264", "max-threads=1", "!", "videoconvert", "!",
          "video/x-raw,format=BGRA", "!", "fakesink",
          // The audio branch.
          "file.audio_0", "!", "queue", "!", "avdec_aac", "!", "audioconvert", "!",
          "audio/x-raw,format=S16LE", "!", "fakesink"};
}

Command Ffmpeg(const path& file) {
  return {"ffmpeg", "-v",   "error", "-filter_threads", "1", "-threads", "1", "-i", file, "-pix_fmt", "bgra",
          "-f",     "null", "-"};
}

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
  const test::Clip clip = MakeClip();
  const auto costs = Measure({{"bare loop", {"bare-loop", clip.file()}},
                              {"ffmpeg", Ffmpeg(clip.file())},
                              {"GStreamer", GStreamer(clip.file())},
                              {"stored player", StoredPlayer(clip.file(), folder)},
                              {"live player", LivePlayer(clip.file(), folder)}});
  const double faster_peer = std::min(costs.at("ffmpeg").cpu_seconds, costs.at("GStreamer").cpu_seconds);
  for (const std::string player : {"stored player", "live player"}) {
    const double seconds = costs.at(player).cpu_seconds;
    Goal(player + " / bare loop, CPU time", seconds / costs.at("bare loop").cpu_seconds, 1.2);
    Goal(player + " / faster peer, CPU time", seconds / faster_peer, 0.9);
  }
  const double peak_mib = costs.at("stored player").peak_mib;
  Goal("stored player, peak MiB", peak_mib, 75);

  const path long_file = folder / "long.mp4";
  test::RunFfmpeg({"-stream_loop", std::to_string(Repeats - 1), "-i", clip.file(), "-c", "copy", long_file});
  const std::string longer = "stored player, " + std::to_string(Repeats) + " times as long";
  const Cost long_cost = Measure({{longer, StoredPlayer(long_file, folder)}}, 1).at(longer);
  Goal(longer + ", growth in MiB", long_cost.peak_mib - peak_mib, 1);
}

const Benchmark playback("playback", Playback);

}  // namespace
}  // namespace nalto::bench
