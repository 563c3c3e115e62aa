/*
 * Makes short clips with ffmpeg and derives from them the data that tests compare against. The
 * constructor encodes generated pictures, with generated tones or a repeated audio file, into a
 * temporary folder and then, if the options ask for it, patches the finished MP4 file in place.
 * The methods that pack, extract or decode run a program on that file at each call, so they see
 * the patched clip. The scoring functions give input that cannot be compared the score of a bad
 * match.
 */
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
    // With seconds at 5 the loop runs for 2 and 4, which makes three copies and six seconds; the
    // constructor's -t cuts off the rest.
    for (int seconds = 2; seconds < options.seconds; seconds += 2) repeats += "|" + file;
    return video + Words{"-i", repeats};
  }
  // The pitch rises with time, from 300 to 374 hertz over the first second in the first channel,
  // so sound from the wrong moment or the other channel does not match.
  const std::string tones = "0.4*sin(2*PI*(300+37*t)*t)|0.4*sin(2*PI*(1000+53*t)*t)";
  return video + Words{"-f", "lavfi", "-i", "aevalsrc=" + tones + ":s=" + to_string(options.sample_rate)};
}

Words Encoders(const ClipOptions& options) {
  const Words video = {"-c:v",     "libx264",
                       "-preset",  "veryfast",
                       "-threads", "1",
                       "-g",       to_string(options.seek_point_interval),
                       "-bf",      to_string(options.b_frames)};
  // Without these x264 would add seek points at scene cuts and choose where to use B-frames, and
  // the two numbers above would be mere upper limits.
  const Words regular_pattern = {"-sc_threshold", "0", "-b_strategy", "0"};
  // Noise substitution would make the samples depend on where decoding began.
  const Words audio = {"-c:a",     "aac", "-aac_coder", "fast",
                       "-aac_pns", "0",   "-ac",        to_string(options.channels)};
  return video + regular_pattern + (options.he_aac ? Words{"-c:a", "copy"} : audio);
}

uint32_t ReadBigEndian(std::string_view bytes, size_t at, size_t size) {
  uint32_t value = 0;
  for (size_t index = 0; index < size; ++index) {
    value = value << 8 | static_cast<uint8_t>(bytes.at(at + index));
  }
  return value;
}

void WriteBigEndian(std::string& bytes, size_t at, size_t size, uint32_t value) {
  for (size_t index = size; index-- > 0; value >>= 8) bytes.at(at + index) = static_cast<char>(value & 0xFF);
}

// Finds the first box of a type, and notes where it and each box around it begin, outermost first.
bool FindBox(std::string_view file, size_t begin, size_t end, std::string_view type,
             std::vector<size_t>& path) {
  // The containers on the way to a video's decoder configuration, and where their first child begins.
  constexpr std::pair<std::string_view, size_t> Containers[] = {
      {"moov", 8}, {"trak", 8}, {"mdia", 8}, {"minf", 8}, {"stbl", 8}, {"stsd", 16}, {"avc1", 86}};
  while (begin + 8 <= end) {
    const size_t size = ReadBigEndian(file, begin, 4);
    // The sizes 0 and 1, which have special meanings in MP4, are refused with the rest below 8. A
    // size that passes moves the walk forward and stays inside the parent box.
    if (size < 8 || size > end - begin) {
      throw std::runtime_error("the clip's boxes are not as ffmpeg writes them");
    }
    const std::string_view box_type = file.substr(begin + 4, 4);
    path.push_back(begin);
    if (box_type == type) return true;
    const auto* container =
        std::ranges::find(Containers, box_type, &std::pair<std::string_view, size_t>::first);
    // A track for sound has no avc1 box, so the search inside it fails, its entry leaves the path
    // again and the walk goes on to the next box.
    if (container != std::end(Containers) &&
        FindBox(file, begin + container->second, begin + size, type, path)) {
      return true;
    }
    path.pop_back();
    begin += size;
  }
  return false;
}

// The bit of the sequence parameters, counted from their header byte, that ffmpeg reads as the flag.
size_t BitstreamRestrictionBit(const std::filesystem::path& file) {
  const ProgramOutput trace = RunProgram({"ffmpeg", "-v", "info", "-i", file, "-c", "copy", "-frames:v", "1",
                                          "-bsf:v", "trace_headers", "-f", "null", "-"});
  const size_t name = trace.err.find(" bitstream_restriction_flag ");
  if (name == std::string::npos) {
    throw std::runtime_error("the clip's sequence parameters have no bitstream restriction");
  }
  // A trace line has the filter's name in brackets, the bit's position and then the field's name,
  // so the number follows the last bracket before the name.
  return std::stoul(trace.err.substr(trace.err.rfind(']', name) + 1));
}

// Clears the flag and drops what follows it, in a unit with its emulation prevention bytes.
std::string WithoutBitstreamRestriction(std::string_view unit, size_t flag_bit) {
  std::string plain;
  for (size_t index = 0; index < unit.size(); ++index) {
    // A 3 after two zero bytes was put in so that no start code appears inside the unit. The
    // flag's position does not count such bytes, so they go first: 00 00 03 01 becomes 00 00 01.
    if (index >= 2 && unit[index] == 3 && unit[index - 1] == 0 && unit[index - 2] == 0) continue;
    plain += unit[index];
  }
  std::string bits;
  for (size_t bit = 0; bit < flag_bit; ++bit) {
    bits += (static_cast<uint8_t>(plain.at(bit / 8)) >> (7 - bit % 8) & 1) ? '1' : '0';
  }
  bits += "01";  // The cleared flag, and the bit that ends the unit.
  // Fills the last byte with zeros: a flag at bit 83 gives 85 bits, and 3 more make 11 bytes. The
  // outer remainder adds nothing when the last byte is full already.
  bits.append((8 - bits.size() % 8) % 8, '0');

  std::string escaped;
  int zeros = 0;
  for (size_t bit = 0; bit < bits.size(); bit += 8) {
    const auto byte = static_cast<char>(std::stoi(bits.substr(bit, 8), nullptr, 2));
    // Puts a 3 back where a byte from 0 to 3 follows two zeros. The count restarts, since the
    // inserted byte breaks the run.
    if (zeros == 2 && static_cast<uint8_t>(byte) <= 3) {
      escaped += '\3';
      zeros = 0;
    }
    escaped += byte;
    zeros = byte == 0 ? zeros + 1 : 0;
  }
  return escaped;
}

// Rewrites the sequence parameters of an MP4 file whose index follows its media, so that no chunk moves.
void DropReorderDepth(const std::filesystem::path& file) {
  const size_t flag_bit = BitstreamRestrictionBit(file);
  std::string bytes = ReadFile(file);
  std::vector<size_t> boxes;
  std::vector<size_t> media;
  if (!FindBox(bytes, 0, bytes.size(), "avcC", boxes) || !FindBox(bytes, 0, bytes.size(), "mdat", media) ||
      media[0] > boxes[0]) {
    throw std::runtime_error("the clip is not laid out as ffmpeg writes an MP4 file");
  }
  // Version, profile, compatibility, level, length size, count of sequence parameter sets, and a length.
  const size_t length_at = boxes.back() + 8 + 6;
  if ((bytes.at(length_at - 1) & 0x1F) != 1) throw std::runtime_error("the clip has more than one SPS");
  const size_t length = ReadBigEndian(bytes, length_at, 2);
  const std::string unit =
      WithoutBitstreamRestriction(std::string_view(bytes).substr(length_at + 2, length), flag_bit);
  bytes.replace(length_at + 2, length, unit);
  WriteBigEndian(bytes, length_at, 2, static_cast<uint32_t>(unit.size()));
  // Each box states its own size, so those from moov down to avcC change alike: 100 becomes 98
  // when a unit of 25 bytes shrinks to 23. Their positions still hold, since they begin before the
  // replaced bytes.
  for (const size_t box : boxes) {
    WriteBigEndian(bytes, box, 4, static_cast<uint32_t>(ReadBigEndian(bytes, box, 4) + unit.size() - length));
  }
  WriteFile(file, bytes);
}

// Copies the bytes because an offset in a string need not be aligned for int16_t. The caller keeps
// offset + 1 inside the string.
int SampleAt(std::string_view samples, size_t offset) {
  int16_t sample = 0;
  std::memcpy(&sample, &samples[offset], sizeof sample);
  return sample;
}

}  // namespace

Clip::Clip(ClipOptions options)
    : options_(std::move(options)), file_(folder_ / ("clip." + options_.container)) {
  // -t comes after the inputs and so limits the output; the generated pictures would otherwise
  // never end. The caller's options follow the encoders' and can override them.
  RunFfmpeg(Inputs(options_) + Words{"-t", to_string(options_.seconds)} + Encoders(options_) +
            options_.ffmpeg_options + Words{file_});
  if (!options_.states_reorder_depth) DropReorderDepth(file_);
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

// The passthrough mode keeps ffmpeg from repeating or dropping pictures to even out the rate, so
// entry n is the clip's nth picture in the order of display.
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
  // Four bytes a pixel, so 320 by 180 takes 230,400 bytes. Width and height must be above 0, or
  // the offset would not advance.
  const size_t size = size_t{4} * width * height;
  std::vector<std::string> pictures;
  for (size_t offset = 0; offset < rows.size(); offset += size)
    pictures.emplace_back(rows.substr(offset, size));
  return pictures;
}

double Psnr(std::string_view picture, std::string_view reference) {
  if (picture.size() != reference.size()) return 0;
  // Equal pictures have no error to divide by. One that is off by 1 in each byte scores 10 *
  // log10(65025), about 48.1.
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
  // Three pictures with first at 5 are held against references 5 to 7, so at least eight
  // references are needed.
  if (pictures.empty() || first + pictures.size() > references.size()) return 0;
  double worst = 100;
  for (const std::string& picture : pictures) worst = std::min(worst, Psnr(picture, references[first++]));
  return worst;
}

int WorstSampleError(std::string_view samples, std::string_view reference) {
  // One more than the largest possible difference, which is 32767 - -32768 = 65535.
  if (samples.empty() || samples.size() > reference.size()) return 65536;
  int worst = 0;
  for (size_t offset = 0; offset + 1 < samples.size(); offset += sizeof(int16_t)) {
    worst = std::max(worst, std::abs(SampleAt(samples, offset) - SampleAt(reference, offset)));
  }
  return worst;
}

}  // namespace nalto::test
