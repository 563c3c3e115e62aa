/*
 * Lets libavformat demux a file whose bytes come only from a medium. Opening hooks up OnRead and
 * OnSeek as the I/O callbacks; both work on one read position per container, so two containers
 * over the same medium do not disturb each other. Timestamps pass through TimeOf and
 * SeekToKeyBefore, which convert between a stream's own units and microseconds counted from the
 * file's start. Packets are read for one stream at a time.
 */
#include "platform/media/src/reader/container.h"

#include <algorithm>

namespace nalto::media {
namespace {

constexpr int IoBufferSize = 32 * 1024;
constexpr AVRational Microseconds{1, 1'000'000};

// Both bounds are exclusive. AV_NOPTS_VALUE is the lowest int64_t and so fails too, which is how
// start() and duration() come to give 0 for an unknown value.
bool IsPlausible(int64_t microseconds) {
  return microseconds > -TimeLimit.count() && microseconds < TimeLimit.count();
}

}  // namespace

Time PictureLengthOf(const AVStream& video) {
  using namespace std::chrono_literals;
  // A rate of 30000/1001 gives 1,000,000 * 1001 / 30000 = 33,366 microseconds. The clamp keeps odd
  // rates within 1 ms and 10 s, and without any usable rate a picture lasts 40 ms.
  const AVRational rate = video.avg_frame_rate.num > 0 ? video.avg_frame_rate : video.r_frame_rate;
  return rate.num > 0 && rate.den > 0 ? std::clamp<Time>(Time(1s) * rate.den / rate.num, 1ms, 10s) : 40ms;
}

std::unique_ptr<Container> Container::Open(std::shared_ptr<Medium> medium, const char* formats) {
  libav::Silence();
  std::unique_ptr<Container> self(new Container(std::move(medium), formats));
  auto* const buffer = static_cast<uint8_t*>(av_malloc(IoBufferSize));
  if (!buffer) return nullptr;
  self->io_.reset(avio_alloc_context(buffer, IoBufferSize, 0, self.get(), OnRead, nullptr, OnSeek));
  AVFormatContext* file = self->io_ ? avformat_alloc_context() : nullptr;
  if (!file) return nullptr;
  file->pb = self->io_.get();
  file->format_whitelist = av_strdup(formats);
  // With no protocol allowed, a reference to another file leads nowhere.
  file->protocol_whitelist = av_strdup("none");
  // On failure avformat_open_input frees the context itself, so file_ may take it over only after
  // success; owning it sooner would free it twice.
  if (avformat_open_input(&file, "", nullptr, nullptr) < 0) return nullptr;
  self->file_.reset(file);
  return avformat_find_stream_info(file, nullptr) < 0 ? nullptr : std::move(self);
}

AVStream* Container::FindStream(AVMediaType kind) const {
  for (AVStream* stream : streams()) {
    const AVCodecParameters& codec = *stream->codecpar;
    const bool described = kind == AVMEDIA_TYPE_VIDEO
                               ? codec.width > 0 && codec.height > 0
                               : codec.sample_rate > 0 && codec.ch_layout.nb_channels > 0;
    if (codec.codec_type == kind && described && avcodec_find_decoder(codec.codec_id) &&
        !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
      return stream;
    }
  }
  return nullptr;
}

Time Container::start() const { return Time(IsPlausible(file_->start_time) ? file_->start_time : 0); }

Time Container::duration() const {
  return Time(IsPlausible(file_->duration) ? std::max<int64_t>(file_->duration, 0) : 0);
}

std::optional<Time> Container::TimeOf(const AVStream& stream, int64_t timestamp) const {
  if (timestamp == AV_NOPTS_VALUE) return std::nullopt;
  // The check comes before start() is subtracted, so that the difference of two bounded values
  // cannot overflow.
  const int64_t time = av_rescale_q(timestamp, stream.time_base, Microseconds);
  return IsPlausible(time) ? std::optional(Time(time) - start()) : std::nullopt;
}

bool Container::SeekToKeyBefore(const AVStream& stream, Time time) {
  const int64_t timestamp = av_rescale_q((time + start()).count(), Microseconds, stream.time_base);
  // An error from an earlier read stays in the I/O context until it is cleared, and would
  // otherwise be taken for a failure after the seek.
  io_->error = 0;
  return av_seek_frame(file_.get(), stream.index, timestamp, AVSEEK_FLAG_BACKWARD) >= 0;
}

bool Container::ReadPacket(const AVStream& stream, AVPacket& packet) {
  // Discarding lets the demuxer pass over the other streams cheaply. It is only a hint, so the
  // loop below still compares the index.
  for (AVStream* other : streams()) other->discard = other == &stream ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
  do {
    av_packet_unref(&packet);
    if (av_read_frame(file_.get(), &packet) < 0) return false;
  } while (packet.stream_index != stream.index);
  return true;
}

bool Container::SkimPacket(const AVStream& stream, int64_t position, AVPacket& packet) {
  // Unbuffered, the packet's data is asked for in one read of its own.
  io_->direct = 1;
  file_->flags |= AVFMT_FLAG_NOPARSE | AVFMT_FLAG_NOFILLIN;
  unwanted_position_ = position;
  const bool found = ReadPacket(stream, packet);
  unwanted_position_.reset();
  return found;
}

void Container::FreeIo(AVIOContext* io) {
  // libavformat may have replaced the buffer that Open allocated, so the one to free is the one
  // the context holds now.
  av_free(io->buffer);
  avio_context_free(&io);
}

int Container::OnRead(void* context, uint8_t* buffer, int size) {
  auto& self = *static_cast<Container*>(context);
  // An empty unwanted_position_ equals no position, so ordinary reads go to the medium. On a match
  // the buffer stays as it is and the read counts as complete, which spares fetching data that
  // SkimPacket's caller does not want.
  if (self.position_ != self.unwanted_position_) {
    size = static_cast<int>(self.medium_->ReadAt(self.position_, {buffer, static_cast<size_t>(size)}));
  }
  self.position_ += size;
  return size > 0 ? size : AVERROR_EOF;
}

int64_t Container::OnSeek(void* context, int64_t offset, int origin) {
  auto& self = *static_cast<Container*>(context);
  if (origin == AVSEEK_SIZE) {
    const std::optional<uint64_t> size = self.medium_->Size();
    return size ? static_cast<int64_t>(*size) : AVERROR(ENOSYS);
  }
  // Only the place is noted here; the medium learns of it with the next read. The upper limit
  // leaves room for OnRead to add its sizes without overflow.
  if (origin != SEEK_SET || offset < 0 || offset > INT64_MAX / 2) return AVERROR(EINVAL);
  return self.position_ = offset;
}

}  // namespace nalto::media
