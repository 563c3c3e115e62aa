// Tiny H.264 and AAC clips, made on the spot by the ffmpeg program, which also says what they decode to. No
// two pictures of a clip look alike and its tones keep rising, so whatever is lost, doubled or out of order
// shows. A test that packs a clip needs the target nalto-pack. A failure throws.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/testing/files.h"

namespace nalto::test {

struct ClipOptions {
  double seconds = 2;
  int width = 64;
  int height = 48;
  std::string picture_rate = "25";
  int seek_point_interval = 10;  // In pictures.
  int b_frames = 2;
  int sample_rate = 48000;
  int channels = 2;

  // In place of the above: steady tones in HE-AAC v2, whose headers say 24000 Hz mono and which decodes to
  // 48000 Hz stereo.
  bool he_aac = false;

  std::vector<std::string> ffmpeg_options;  // They come last, so they override the rest.
  std::string container = "mp4";

  // Whether the sequence parameters keep the bitstream restriction that states how deeply pictures are
  // reordered. Many encoders leave it out; only an MP4 file can lose it here.
  bool states_reorder_depth = true;
};

enum class LiveCoding { Plain, Escaped };

struct ProgrammeUrns {
  std::string video = "urn:tv:test:video";
  std::string audio = "urn:tv:test:audio";
  std::string header = "urn:tv:test:header";
};

class Clip {
 public:
  explicit Clip(ClipOptions options = {});

  const std::filesystem::path& file() const { return file_; }

  // The bytes of a live stream: escaped for the content-delivery service, plain for a station.
  std::string PackLive(LiveCoding coding, const std::string& metadata = {}) const;

  // Writes the three streams into a store.
  ProgrammeUrns PackStored(const std::filesystem::path& store, int header_version = 3,
                           const ProgrammeUrns& urns = {}) const;

  // The elementary streams, Annex B and ADTS, as ffmpeg extracts them.
  std::string VideoStream() const;
  std::string AudioStream() const;

  // Rows of B, G, R, A for each picture, in display order.
  std::vector<std::string> Pictures() const;

  // s16le stereo. Like a packed stream it begins with the encoder's priming frame, 1024 samples before the
  // first picture.
  std::string Samples(int sample_rate = 48000) const;

 private:
  ClipOptions options_;
  TempFolder folder_;
  std::filesystem::path file_;
};

// Runs ffmpeg, and gives what it writes to its standard output.
std::string RunFfmpeg(const std::vector<std::string>& arguments);

// Cuts raw video, such as that of --video-out, into pictures.
std::vector<std::string> SplitPictures(std::string_view rows, int width, int height);

// In decibels: 100 for equal pictures, 0 for pictures of different sizes.
double Psnr(std::string_view picture, std::string_view reference);

// The lowest PSNR of the pictures against the references from `first` on; 0 without pictures, or with too
// many.
double WorstPsnr(const std::vector<std::string>& pictures, const std::vector<std::string>& references,
                 size_t first = 0);

// The largest difference between s16le samples and the beginning of the reference; 65536 without samples, or
// with too many.
int WorstSampleError(std::string_view samples, std::string_view reference);

}  // namespace nalto::test
