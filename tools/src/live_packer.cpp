#include "tools/src/live_packer.h"

#include <algorithm>

#include "tools/src/audio_track.h"
#include "tools/src/memory_sink.h"
#include "tools/src/output_file.h"
#include "tools/src/video_track.h"
#include "ulmex/src/framing/esc_stream_reader.h"
#include "ulmex/src/framing/mux_frame.h"
#include "ulmex/src/framing/payload_frames.h"

namespace nalto::pack {
namespace {

using namespace ulmex;
using std::make_shared;

// The one type of metadata that the players pass on.
constexpr uint8_t TextMetadata = 1;

// A boundary marker, and then the frame.
std::string EscapeFrame(std::string_view frame, const EscapeCoding& coding) {
  std::string coded(coding.pattern);
  coded += static_cast<char>(coding.boundary);
  for (size_t found = 0; (found = frame.find(coding.pattern)) != std::string_view::npos;) {
    const size_t end = found + coding.pattern.size();
    coded.append(frame.substr(0, end)) += static_cast<char>(coding.escape);
    frame.remove_prefix(end);
  }
  return coded.append(frame);
}

}  // namespace

void PackLive(const LiveJob& job) {
  VideoTrack video(job.input);
  AudioTrack audio(job.input, video.origin());
  OutputFile output(job.output, job.input);

  std::optional<VideoUnit> unit = video.Read();
  std::optional<AudioFrame> sound = audio.Read();
  // Receivers drop whatever precedes the first seek point, so it leads even if the sound starts earlier.
  const Time start = unit->decode_time = std::min(unit->decode_time, sound->time);

  // A receiver decodes video when it pulls the audio that follows, so the order is what keeps them in step.
  for (Time clock = start; unit || sound;) {
    MuxFrame moment;
    if (unit && (!sound || unit->decode_time <= sound->time)) {
      clock = std::max(clock, unit->decode_time);
      moment.insertTrack(H264Track, make_shared<H264Frame>(unit->seek_point, false, std::move(unit->bytes)));
      if (unit->seek_point && !job.metadata.empty()) {
        moment.insertTrack(MetadataTrack, make_shared<MetadataFrame>(job.metadata, TextMetadata));
      }
      unit = video.Read();
    } else {
      clock = std::max(clock, sound->time);
      moment.insertTrack(AdtsTrack, make_shared<AdtsFrame>(std::move(sound->bytes)));
      sound = audio.Read();
    }
    moment.insertTrack(ClockTrack, make_shared<ClockFrame>((clock - start).count()));

    MemorySink frame;
    writeFrame(moment, frame);
    output.Write(job.plain ? frame.bytes : EscapeFrame(frame.bytes, LiveEscapeCoding));
  }
  output.Commit();
}

}  // namespace nalto::pack
