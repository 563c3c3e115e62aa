/*
 * Extracts a movie's sound as 16-bit stereo and fills one frame of fixed length per pull.
 * SetupExtraction has to succeed first, since without an extraction SetTime does nothing and
 * ProduceFrame has nothing to give. The fill that completes the extraction raises ended_, and
 * SetTime or a new setup lowers it, so sound flows again after a seek.
 */
#include "ulmex/src/inputs/quicktime/quicktime_audio_port.h"

#include "ulmex/src/framing/media_frame.h"

namespace nalto::ulmex {
namespace {

constexpr uint32_t Stereo = 2;

Media FindSoundMedia(Movie movie) {
  for (int32_t index = 1; index <= GetMovieTrackCount(movie); ++index) {
    Media media = GetTrackMedia(GetMovieIndTrack(movie, index));
    if (GetMediaHandlerDescription(media) == SoundMediaType) return media;
  }
  return nullptr;
}

// Starts from the extraction's own format and overwrites only the fields named here, so the others
// keep their values. One packet is one frame of 2 * 2 = 4 bytes.
OSStatus AskForStereo(MovieAudioExtractionRef extraction, uint32_t sample_rate) {
  AudioStreamBasicDescription format{};
  TRY(MovieAudioExtractionGetProperty(extraction, ExtractionFormat, sizeof format, &format));
  format.sample_rate = sample_rate;
  format.format_flags = AudioFormatSignedInteger | AudioFormatPacked;
  format.bytes_per_packet = format.bytes_per_frame = Stereo * sizeof(int16_t);
  format.frames_per_packet = 1;
  format.channels_per_frame = Stereo;
  format.bits_per_channel = 16;
  return MovieAudioExtractionSetProperty(extraction, ExtractionFormat, sizeof format, &format);
}

}  // namespace

Result QuicktimeAudioPort::SetupExtraction(Movie movie, IValueBag* parameters) {
  sound_media_ = FindSoundMedia(movie);
  const std::optional<PcmParameters> pcm = PcmParameters::Read(parameters);
  if (!sound_media_ || !pcm || pcm->channels != Stereo) return Result::Failure;

  MovieAudioExtractionRef begun = nullptr;
  if (Failed(MovieAudioExtractionBegin(movie, 0, &begun))) return Result::Failure;
  // Owned from here on, so that a refused format ends the new extraction on return. The member is
  // replaced only after both steps have succeeded.
  Extraction extraction(begun);
  if (Failed(AskForStereo(begun, pcm->sample_rate))) return Result::Failure;

  extraction_ = std::move(extraction);
  pcm_ = *pcm;
  ended_ = false;
  stream_info_ = pcm_.MakeStreamInfo();
  return Result::Ok;
}

void QuicktimeAudioPort::SetTime(int64_t milliseconds) {
  if (!extraction_) return;
  TimeRecord time{milliseconds, MillisecondScale,
                  GetMovieTimeBase(GetTrackMovie(GetMediaTrack(sound_media_)))};
  // The time is set in the scale of the sound media: 1500 ms at a scale of 44100 becomes 66150.
  ConvertTimeScale(&time, GetMediaTimeScale(sound_media_));
  MovieAudioExtractionSetProperty(extraction_.get(), ExtractionTime, sizeof time, &time);
  ended_ = false;
}

Result QuicktimeAudioPort::ProduceFrame(IMediaFrame** frame) {
  if (ended_ || !extraction_) return NoneAvailable(frame);
  TimeRecord time{};
  // Read before the fill, which moves the extraction on, so that the position belongs to the
  // frame's first sample. Half a second at 48000 gives 24000.
  MovieAudioExtractionGetProperty(extraction_.get(), ExtractionTime, sizeof time, &time);
  const uint64_t position = Rescale(time, static_cast<TimeScale>(pcm_.sample_rate));

  // What the last fill leaves over stays silent.
  std::string data(pcm_.frame_size(), '\0');
  AudioBufferList buffers{1, {{Stereo, pcm_.frame_size(), data.data()}}};
  uint32_t count = pcm_.samples;
  uint32_t flags = 0;
  if (Failed(MovieAudioExtractionFillBuffer(extraction_.get(), &count, &buffers, &flags))) {
    return NoneAvailable(frame);
  }
  // The completing fill may still carry sound, so its frame goes out and the next pull is the
  // first to find nothing.
  ended_ = flags & ExtractionComplete;
  return MakeRef<MediaFrame>(std::move(data), position, stream_info_).CopyTo(frame);
}

}  // namespace nalto::ulmex
