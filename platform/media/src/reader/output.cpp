/*
 * Shapes decoded streams into the samples and format blocks that DirectShow and Windows Media
 * callers expect. Video pictures are painted into pooled buffers and given a start and an end;
 * audio is read in short blocks from a track that converts to the chosen rate and channel count.
 * Both outputs remember the target of the last seek and trim their times to it. OpenOutputs puts
 * video before audio, and callers number the outputs in that order.
 */
#include "platform/media/src/reader/output.h"

extern "C" {
#include <libavutil/imgutils.h>
}

#include <algorithm>

#include "platform/media/src/reader/audio_track.h"
#include "platform/media/src/reader/picture_painter.h"

namespace nalto::media {
namespace {

constexpr uint32_t CommonRates[] = {48000, 44100, 32000, 24000, 22050, 16000, 11025, 8000};

// Short, because the ASF node loses a stream's first sample, and its sound runs ahead by that much.
constexpr uint32_t AudioSamplesPerSecond = 100;

template <class Format>
std::string BlockOf(const Format& format) {
  return {reinterpret_cast<const char*>(&format), sizeof format};
}

class VideoOutput final : public Output {
 public:
  explicit VideoOutput(std::unique_ptr<DecodedStream> stream)
      : stream_(std::move(stream)), painter_(stream_->stream()) {
    const auto width = static_cast<int32_t>(painter_.width());
    const auto height = static_cast<int32_t>(painter_.height());
    const RECT whole{0, 0, width, height};
    // In a bitmap header a positive height means that the bottom row comes first, which Next
    // follows when it sets up its surface.
    const BITMAPINFOHEADER bitmap{sizeof bitmap, width, height, 1, 8 * PixelSize, 0, size()};
    formats_ = {{MEDIATYPE_Video, MEDIASUBTYPE_RGB32, FORMAT_VideoInfo2,
                 BlockOf(VIDEOINFOHEADER2{.source = whole, .target = whole, .bitmap = bitmap})},
                {MEDIATYPE_Video, MEDIASUBTYPE_RGB32, FORMAT_VideoInfo,
                 BlockOf(VIDEOINFOHEADER{.source = whole, .target = whole, .bitmap = bitmap})}};
    pool_.reset(av_buffer_pool_init(size(), nullptr));
  }

  std::optional<Sample> Next() override {
    while (const AVFrame* picture = stream_->Next()) {
      const std::optional<Time> stated = stream_->time();
      // A stated time counts only if it is later than the previous start. With pictures of 40 ms
      // and a previous start of 80 ms, a stated 80 ms or none at all gives 120 ms. The first
      // picture after a seek, if it has no time, starts at the target.
      const Time start = stated > previous_ ? *stated : previous_ ? *previous_ + picture_length_ : target_;
      const Time end = start + picture_length_;
      previous_ = start;
      // Decoding resumes at a key frame before the target, so earlier pictures are decoded but
      // dropped here, before the cost of painting them.
      if (end <= target_) continue;

      Sample sample{{av_buffer_pool_get(pool_.get()), {}}, size(), std::max(start, target_), end};
      if (!sample.buffer) break;
      const ptrdiff_t row = painter_.width() * PixelSize;
      // The surface begins at the last row in memory and steps backwards. For 4 by 2 pixels the
      // size is 32 and a row 16 bytes, so the top row lies at byte 16 and the next at byte 0.
      const RgbSurface surface{sample.buffer->data + size() - row, -row, painter_.width(), painter_.height()};
      // If painting fails, the sample gives its buffer back to the pool and the loop tries the
      // next picture.
      if (painter_.Paint(*picture, surface)) return sample;
    }
    return std::nullopt;
  }

  void Seek(Time target) override {
    stream_->Seek(target);
    target_ = std::max(target, Time(0));
    // Without this, a seek backwards would find every stated time too early and count on from the
    // old position.
    previous_.reset();
  }

 private:
  uint32_t size() const { return painter_.width() * painter_.height() * PixelSize; }

  const std::unique_ptr<DecodedStream> stream_;
  PicturePainter painter_;
  Owned<AVBufferPool, av_buffer_pool_uninit> pool_;
  const Time picture_length_ = PictureLengthOf(stream_->stream());
  Time target_{0};
  std::optional<Time> previous_;
};

class AudioOutput final : public Output {
 public:
  explicit AudioOutput(std::unique_ptr<AudioTrack> track) : track_(std::move(track)) {
    // The track's own format goes first, since the first one is in force until another is chosen.
    // The loop leaves it out so that it is not listed twice.
    Offer(track_->format());
    for (const uint32_t rate : CommonRates) {
      for (const AudioFormat format : {AudioFormat{rate, 2}, AudioFormat{rate, 1}}) {
        if (format != track_->format()) Offer(format);
      }
    }
  }

  void Choose(const OutputFormat& format) override {
    if (const auto wave = ReadFormat<WAVEFORMATEX>(format.View())) {
      track_->SetFormat({wave->samples_per_second, wave->channels});
    }
  }

  std::optional<Sample> Next() override {
    const auto [rate, channels] = track_->format();
    // At 44,100 Hz in stereo this is 441 * 2 = 882 values, or 1,764 bytes. The last block may be
    // shorter, so the size is set from the frames really read.
    const size_t count = rate / AudioSamplesPerSecond * channels;
    // The track's time is rounded to a sample, and may lie a hair before the target.
    Sample sample{{av_buffer_alloc(count * sizeof(int16_t)), {}}, 0, std::max(track_->time(), target_)};
    if (!sample.buffer) return std::nullopt;
    const size_t frames = track_->Read({reinterpret_cast<int16_t*>(sample.buffer->data), count});
    if (frames == 0) return std::nullopt;
    sample.size = frames * channels * sizeof(int16_t);
    // Reading has moved the track's time on, so it now tells where this sample ends. The start had
    // to be taken before the read.
    sample.end = track_->time();
    return sample;
  }

  void Seek(Time target) override {
    track_->Seek(target);
    target_ = target;
  }

 private:
  void Offer(const AudioFormat& format) {
    const auto frame_size = static_cast<uint16_t>(format.channels * sizeof(int16_t));
    const WAVEFORMATEX wave{WaveFormatPcm, static_cast<uint16_t>(format.channels),
                            format.rate,   format.rate * frame_size,
                            frame_size,    16};
    formats_.push_back({MEDIATYPE_Audio, MEDIASUBTYPE_PCM, FORMAT_WaveFormatEx, BlockOf(wave)});
  }

  const std::unique_ptr<AudioTrack> track_;
  Time target_{0};
};

}  // namespace

std::vector<std::unique_ptr<Output>> OpenOutputs(const Container& file) {
  std::vector<std::unique_ptr<Output>> outputs;
  if (auto video = DecodedStream::Open(file, AVMEDIA_TYPE_VIDEO)) {
    const AVCodecParameters& codec = *video->stream().codecpar;
    // Refuses dimensions so large that the byte count of a picture would overflow. The audio is
    // still offered then.
    if (av_image_check_size(codec.width, codec.height, 0, nullptr) == 0) {
      outputs.push_back(std::make_unique<VideoOutput>(std::move(video)));
    }
  }
  if (auto audio = AudioTrack::Open(file)) outputs.push_back(std::make_unique<AudioOutput>(std::move(audio)));
  return outputs;
}

}  // namespace nalto::media
