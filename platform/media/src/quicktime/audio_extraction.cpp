/*
 * Hands out a movie's sound as PCM, read through an AudioTrack that keeps the position and the
 * format between calls. Begin opens the track, the properties move it or change its format, and
 * each FillBuffer reads on from where the last one stopped. The caller's buffer has to match the
 * format set at that moment.
 */
#include "platform/media/src/quicktime/movie.h"
#include "platform/media/src/reader/audio_track.h"

namespace nalto {

struct MovieAudioExtraction {
  // The movie itself, which is not owned; it only goes back out in time records.
  TimeBase time_base;
  std::unique_ptr<media::AudioTrack> track;
};

namespace {

AudioStreamBasicDescription DescriptionOf(const media::AudioFormat& format) {
  // Stereo gives 2 * 2 = 4 bytes. A packet is one frame, so both sizes are the same.
  const uint32_t frame_size = format.channels * sizeof(int16_t);
  return {.sample_rate = static_cast<double>(format.rate),
          .format_id = AudioFormatLinearPcm,
          .format_flags = AudioFormatSignedInteger | AudioFormatPacked,
          .bytes_per_packet = frame_size,
          .frames_per_packet = 1,
          .bytes_per_frame = frame_size,
          .channels_per_frame = format.channels,
          .bits_per_channel = 16};
}

template <class T>
OSStatus Give(const T& property, size_t size, void* value) {
  if (size != sizeof property) return ParamErr;
  *static_cast<T*>(value) = property;
  return NoErr;
}

}  // namespace

OSStatus MovieAudioExtractionBegin(Movie movie, uint32_t flags, MovieAudioExtractionRef* extraction) {
  if (flags != 0) return ParamErr;
  std::unique_ptr<media::AudioTrack> track = media::AudioTrack::Open(*movie->file);
  if (!track) return CodecErr;
  *extraction = new MovieAudioExtraction{movie, std::move(track)};
  return NoErr;
}

void MovieAudioExtractionEnd(MovieAudioExtractionRef extraction) {
  std::default_delete<MovieAudioExtraction>()(extraction);
}

OSStatus MovieAudioExtractionGetProperty(MovieAudioExtractionRef extraction, PropertyKey key, size_t size,
                                         void* value) {
  const media::AudioTrack& track = *extraction->track;
  if (key == ExtractionFormat) return Give(DescriptionOf(track.format()), size, value);
  if (key != ExtractionTime) return ParamErr;
  // The position counts frames, so the sample rate is its scale: 96,000 at a rate of 48,000 is 2
  // s.
  const auto scale = static_cast<TimeScale>(track.format().rate);
  return Give(TimeRecord{track.position(), scale, extraction->time_base}, size, value);
}

OSStatus MovieAudioExtractionSetProperty(MovieAudioExtractionRef extraction, PropertyKey key, size_t size,
                                         const void* value) {
  if (key == ExtractionTime) {
    const auto* const time = PropertyValue<TimeRecord>(size, value);
    if (!time || time->scale <= 0) return ParamErr;
    // The scale is a divisor here, hence the check above. A value of 900 at a scale of 600 becomes
    // 1.5 s in units of Time.
    const media::Time target(av_rescale(time->value, media::Time::period::den, time->scale));
    extraction->track->Seek(std::min(target, media::TimeLimit));
    return NoErr;
  }
  const auto* const wanted = PropertyValue<AudioStreamBasicDescription>(size, value);
  if (key != ExtractionFormat || !wanted) return ParamErr;
  const media::AudioFormat format{static_cast<uint32_t>(wanted->sample_rate), wanted->channels_per_frame};
  // Only rate and channels are taken over, so the description rebuilt from them must equal the
  // wanted one in every field. A rate of 44,100.5 is cut to 44,100 and thus refused, as is a new
  // channel count with the old frame size.
  if (!format.IsUsable() || *wanted != DescriptionOf(format)) return ParamErr;
  extraction->track->SetFormat(format);
  return NoErr;
}

OSStatus MovieAudioExtractionFillBuffer(MovieAudioExtractionRef extraction, uint32_t* frames,
                                        AudioBufferList* buffers, uint32_t* flags) {
  media::AudioTrack& track = *extraction->track;
  const auto& [channels, byte_size, data] = buffers->buffers[0];
  // Counts single values, not frames: 1,024 stereo frames are 2,048 values and need 4,096 bytes.
  // Widening first keeps the product from wrapping at 32 bits.
  const size_t count = size_t{*frames} * channels;
  if (buffers->count != 1 || channels != track.format().channels || byte_size < count * sizeof(int16_t)) {
    return ParamErr;
  }
  *frames = track.Read({static_cast<int16_t*>(data), count});
  *flags = track.AtEnd() ? ExtractionComplete : 0;
  return NoErr;
}

}  // namespace nalto
