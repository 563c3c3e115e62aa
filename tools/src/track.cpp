/*
 * Opens a media file with FFmpeg, picks one stream of the wanted type and hands out its packets.
 * The constructor rejects a file that lacks such a stream or has it in another codec, so Read and
 * ToTime can rely on stream_. Check turns FFmpeg's negative answers into exceptions.
 */
#include "tools/src/track.h"

#include <span>

namespace nalto::pack {

UnsuitableInput::UnsuitableInput(const std::string& reason)
    : runtime_error(
          reason +
          "; convert it first: ffmpeg -i FILE -c:v libx264 -fps_mode cfr -c:a aac -ac 2 converted.mp4") {}

void Check(int answer, std::string_view words) {
  if (answer < 0) throw std::runtime_error(std::string(words) + ": " + libav::DescribeError(answer));
}

Track::Track(const std::filesystem::path& file, AVMediaType type, AVCodecID required_codec) {
  libav::Silence();
  const std::string failure = "cannot read " + file.string();
  AVFormatContext* opened = nullptr;
  // The prefix keeps a name with a colon from being taken for a URL.
  Check(avformat_open_input(&opened, ("file:" + file.string()).c_str(), nullptr, nullptr), failure);
  // Takes ownership at once, so that the file is closed if a later step throws.
  file_.reset(opened);
  Check(avformat_find_stream_info(opened, nullptr), failure);

  const std::string kind = av_get_media_type_string(type);
  const int index = av_find_best_stream(opened, type, -1, -1, nullptr, 0);
  if (index < 0) throw std::runtime_error("the file has no " + kind + "; a programme needs video and audio");
  // Points into the opened file, and is valid only as long as file_ holds it.
  stream_ = opened->streams[index];
  if (const AVCodecID codec = stream_->codecpar->codec_id; codec != required_codec) {
    throw UnsuitableInput("the " + kind + " is " + avcodec_get_name(codec) + ", not " +
                          avcodec_get_name(required_codec));
  }
  for (AVStream* other : std::span(opened->streams, opened->nb_streams)) {
    if (other != stream_) other->discard = AVDISCARD_ALL;
  }
}

AVPacket* Track::Read() {
  do {
    // Releases the packet of the previous call, so a caller must be done with it, or have copied
    // its bytes, before reading on.
    av_packet_unref(packet_.get());
    const int answer = av_read_frame(file_.get(), packet_.get());
    if (answer == AVERROR_EOF) return nullptr;
    Check(answer, "the file is damaged");
  } while (packet_->stream_index != stream_->index || packet_->size == 0);
  if (packet_->flags & AV_PKT_FLAG_CORRUPT) throw UnsuitableInput("the file is damaged or cut short");
  return packet_.get();
}

std::optional<Time> Track::ToTime(int64_t timestamp) const {
  if (timestamp == AV_NOPTS_VALUE) return std::nullopt;
  // With a time base of 1/90000, a timestamp of 45000 becomes half a second.
  return Time(av_rescale_q(timestamp, stream_->time_base, {1, Time::period::den}));
}

}  // namespace nalto::pack
