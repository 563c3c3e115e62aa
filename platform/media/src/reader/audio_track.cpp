/*
 * Hands out decoded, resampled sound while position_ counts the frames. Read asks AtEnd for data,
 * which calls Refill until ready_ holds something; Refill aligns the coming frame to position_ and
 * resamples it. Align records in gap_ the silence owed or the frames to drop. Seek resets this
 * state and must follow a change of format_.
 */
#include "platform/media/src/reader/audio_track.h"

#include <algorithm>

namespace nalto::media {
namespace {

using namespace std::chrono_literals;

constexpr AudioFormat FallbackFormat{48000, 2};

// Decoders need some of what came before a sample to get it right.
constexpr Time PreRoll = 250ms;

// Timestamps are often coarse. A smaller step is no gap.
constexpr Time SmallestGap = 200ms;

}  // namespace

std::unique_ptr<AudioTrack> AudioTrack::Open(const Container& file) {
  std::unique_ptr<DecodedStream> stream = DecodedStream::Open(file, AVMEDIA_TYPE_AUDIO);
  return std::unique_ptr<AudioTrack>(stream ? new AudioTrack(std::move(stream)) : nullptr);
}

AudioTrack::AudioTrack(std::unique_ptr<DecodedStream> stream) : stream_(std::move(stream)) {
  const AVCodecParameters& codec = *stream_->stream().codecpar;
  format_ = {static_cast<uint32_t>(codec.sample_rate), std::min<uint32_t>(codec.ch_layout.nb_channels, 2)};
  if (!format_.IsUsable()) format_ = FallbackFormat;
}

void AudioTrack::SetFormat(const AudioFormat& format) {
  // The time is taken before the format changes, because position_ counts frames of the old rate:
  // 48000 at 48000 Hz becomes 44100 at 44100 Hz.
  const Time now = time();
  format_ = format;
  Seek(now);
}

Time AudioTrack::time() const { return Time(av_rescale(position_, Time::period::den, format_.rate)); }

int64_t AudioTrack::FramesIn(Time time) const {
  return av_rescale(time.count(), format_.rate, Time::period::den);
}

void AudioTrack::Seek(Time target) {
  target = std::max(target, Time(0));
  // A stream not yet read is still at its start, which serves targets up to PreRoll. A target of 1
  // s moves it to 750 ms, and the 250 ms between are dropped through a negative gap_.
  if (!untouched_ || target > PreRoll) stream_->Seek(target - PreRoll);
  untouched_ = target <= PreRoll;
  position_ = FramesIn(target);
  resampler_.reset();
  aligned_ = false;
  gap_ = 0;
  ready_ = {};
}

size_t AudioTrack::Read(std::span<int16_t> samples) {
  const size_t wanted = samples.size() / format_.channels;
  size_t done = 0;
  while (done < wanted && !AtEnd()) {
    // AtEnd has just returned false, so ready_ is not empty and gap_ is not negative. Silence that
    // is owed goes first.
    const size_t count = std::min<size_t>(wanted - done, gap_ > 0 ? gap_ : ready_.size() / format_.channels);
    const std::span<int16_t> place = samples.subspan(done * format_.channels, count * format_.channels);
    if (gap_ > 0) {
      std::fill(place.begin(), place.end(), 0);
      gap_ -= count;
    } else {
      std::copy_n(ready_.begin(), place.size(), place.begin());
      ready_ = ready_.subspan(place.size());
    }
    done += count;
    position_ += count;
  }
  return done;
}

bool AudioTrack::AtEnd() {
  while (ready_.empty()) {
    if (!Refill()) return true;
    // With 1500 frames to leave out and 1024 ready, the 1024 go, gap_ becomes -476 and the next
    // refill loses the rest.
    const int64_t unwanted = std::clamp<int64_t>(-gap_, 0, ready_.size() / format_.channels);
    ready_ = ready_.subspan(unwanted * format_.channels);
    gap_ += unwanted;
  }
  return false;
}

// False at the end.
bool AudioTrack::Refill() {
  untouched_ = false;
  if (const AVFrame* frame = stream_->Next()) {
    Align(stream_->time());
    // The resampler refuses a frame in another format than the one before; a new one takes it.
    if (!Resample(frame)) {
      resampler_.reset();
      Resample(frame);
    }
    return true;
  }
  const bool had_remainder = resampler_ && Resample(nullptr);
  // Without a resampler the next call finds no remainder and returns false, which ends the loop in
  // AtEnd.
  resampler_.reset();
  return had_remainder;
}

// Without a frame it gives what the resampler has held back.
bool AudioTrack::Resample(const AVFrame* frame) {
  if (!resampler_) resampler_.reset(swr_alloc());
  av_frame_unref(input_.get());
  if (!resampler_ || (frame && av_frame_ref(input_.get(), frame) < 0)) return false;
  if (frame && input_->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
    av_channel_layout_default(&input_->ch_layout, frame->ch_layout.nb_channels);
  }
  // ready_ points into output_, so this must not run before ready_ is used up. AtEnd calls Refill
  // in that state alone.
  av_frame_unref(output_.get());
  av_channel_layout_default(&output_->ch_layout, static_cast<int>(format_.channels));
  output_->sample_rate = static_cast<int>(format_.rate);
  output_->format = AV_SAMPLE_FMT_S16;
  if (swr_convert_frame(resampler_.get(), output_.get(), frame ? input_.get() : nullptr) < 0) return false;
  ready_ = {reinterpret_cast<const int16_t*>(output_->data[0]),
            output_->nb_samples * size_t{format_.channels}};
  return true;
}

// Takes the time of the frame that comes next.
void AudioTrack::Align(std::optional<Time> time) {
  if (!time) return;
  const int64_t gap = FramesIn(*time) - position_;
  // The first frame after a seek is placed exactly, forwards or backwards. Later a step has to
  // exceed 9600 frames at 48000 Hz to count as a gap, and an overlap is ignored.
  if (!aligned_ || gap > FramesIn(SmallestGap)) gap_ = gap;
  aligned_ = true;
}

}  // namespace nalto::media
