#include "platform/testing/clip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "platform/testing/program.h"

namespace nalto::test {
namespace {

using std::to_string;
using Words = std::vector<std::string>;

Words operator+(Words first, const Words& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

std::string OutputOf(const Words& command) {
  ProgramOutput output = RunProgram(command);
  if (output.status != 0) throw std::runtime_error(command[0] + " failed: " + output.err);
  return std::move(output.out);
}

Words Inputs(const ClipOptions& options) {
  const Words video = {"-f", "lavfi", "-i",
                       "testsrc2=s=" + to_string(options.width) + "x" + to_string(options.height) +
                           ":r=" + options.picture_rate + ",scroll=h=0.0371:v=0.0113"};
  if (options.he_aac) {
    // The file lasts two seconds. Looping it would make the timestamps overlap at each joint.
    const std::string file = SourceFile("platform/testing/data/tones-he-aac-v2.aac");
    std::string repeats = "concat:" + file;
    for (int seconds = 2; seconds < options.seconds; seconds += 2) repeats += "|" + file;
    return video + Words{"-i", repeats};
  }
  const std::string tones = "0.4*sin(2*PI*(300+37*t)*t)|0.4*sin(2*PI*(1000+53*t)*t)";
  return video + Words{"-f", "lavfi", "-i", "aevalsrc=" + tones + ":s=" + to_string(options.sample_rate)};
}

Words Encoders(const ClipOptions& options) {
  const Words video = {"-c:v",     "libx264",
                       "-preset",  "veryfast",
                       "-threads", "1",
                       "-g",       to_string(options.seek_point_interval),
                       "-bf",      to_string(options.b_frames)};
  const Words regular_pattern = {"-sc_threshold", "0", "-b_strategy", "0"};
  // Noise substitution would make the samples depend on where decoding began.
  const Words audio = {"-c:a",     "aac", "-aac_coder", "fast",
                       "-aac_pns", "0",   "-ac",        to_string(options.channels)};
  return video + regular_pattern + (options.he_aac ? Words{"-c:a", "copy"} : audio);
}

int SampleAt(std::string_view samples, size_t offset) {
  int16_t sample = 0;
  std::memcpy(&sample, &samples[offset], sizeof sample);
  return sample;
}

}  // namespace

Clip::Clip(ClipOptions options)
    : options_(std::move(options)), file_(folder_ / ("clip." + options_.container)) {
  RunFfmpeg(Inputs(options_) + Words{"-t", to_string(options_.seconds)} + Encoders(options_) +
            options_.ffmpeg_options + Words{file_});
}

std::string Clip::PackLive(LiveCoding coding, const std::string& metadata) const {
  Words command = {"nalto-pack", "live", file_, folder_ / "live"};
  if (coding == LiveCoding::Plain) command.emplace_back("--plain");
  if (!metadata.empty()) command.push_back("--metadata=" + metadata);
  OutputOf(command);
  return ReadFile(folder_ / "live");
}

ProgrammeUrns Clip::PackStored(const std::filesystem::path& store, int header_version,
                               const ProgrammeUrns& urns) const {
  OutputOf({"nalto-pack", "stored", file_, "--store", store, "--video", urns.video, "--audio", urns.audio,
            "--header", urns.header, "--header-version", to_string(header_version)});
  return urns;
}

std::string Clip::VideoStream() const { return RunFfmpeg({"-i", file_, "-c", "copy", "-f", "h264", "-"}); }

std::string Clip::AudioStream() const { return RunFfmpeg({"-i", file_, "-c", "copy", "-f", "adts", "-"}); }

std::vector<std::string> Clip::Pictures() const {
  return SplitPictures(
      RunFfmpeg({"-i", file_, "-fps_mode", "passthrough", "-pix_fmt", "bgra", "-f", "rawvideo", "-"}),
      options_.width, options_.height);
}

std::string Clip::Samples(int sample_rate) const {
  // ADTS has no way to mark the priming, which ffmpeg would otherwise leave out.
  WriteFile(folder_ / "audio.aac", AudioStream());
  return RunFfmpeg(
      {"-i", folder_ / "audio.aac", "-ar", to_string(sample_rate), "-ac", "2", "-f", "s16le", "-"});
}

std::string RunFfmpeg(const std::vector<std::string>& arguments) {
  return OutputOf(Words{"ffmpeg", "-v", "error", "-y"} + arguments);
}

std::vector<std::string> SplitPictures(std::string_view rows, int width, int height) {
  const size_t size = size_t{4} * width * height;
  std::vector<std::string> pictures;
  for (size_t offset = 0; offset < rows.size(); offset += size)
    pictures.emplace_back(rows.substr(offset, size));
  return pictures;
}

double Psnr(std::string_view picture, std::string_view reference) {
  if (picture.size() != reference.size()) return 0;
  if (picture == reference) return 100;
  double squares = 0;
  for (size_t index = 0; index < picture.size(); ++index) {
    const int difference = static_cast<uint8_t>(picture[index]) - static_cast<uint8_t>(reference[index]);
    squares += difference * difference;
  }
  return 10 * std::log10(255.0 * 255.0 * static_cast<double>(picture.size()) / squares);
}

double WorstPsnr(const std::vector<std::string>& pictures, const std::vector<std::string>& references,
                 size_t first) {
  if (pictures.empty() || first + pictures.size() > references.size()) return 0;
  double worst = 100;
  for (const std::string& picture : pictures) worst = std::min(worst, Psnr(picture, references[first++]));
  return worst;
}

int WorstSampleError(std::string_view samples, std::string_view reference) {
  if (samples.empty() || samples.size() > reference.size()) return 65536;
  int worst = 0;
  for (size_t offset = 0; offset + 1 < samples.size(); offset += sizeof(int16_t)) {
    worst = std::max(worst, std::abs(SampleAt(samples, offset) - SampleAt(reference, offset)));
  }
  return worst;
}

}  // namespace nalto::test
