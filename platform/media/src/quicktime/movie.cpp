/*
 * Opens a movie file and answers queries about its tracks, media and samples. InitializeQTML and
 * EnterMovies have to come first, in that order, or NewMovieFromProperties fails. It opens the
 * URL's medium, reads it as a container and gives each stream a track; a video track also gets the
 * sample table that the time and sample functions search. Track and media handles point into the
 * MovieRecord and end with DisposeMovie.
 */
#include "platform/media/src/quicktime/movie.h"

#include <algorithm>
#include <span>

#include "platform/media/src/quicktime/cf_object.h"

namespace nalto {
namespace {

using media::MovieScale;

// Decode times may lie below zero, unlike display times, so failure needs a value far outside
// their range.
constexpr TimeValue64 NeverDecoded = INT64_MIN;

// The order counts: InitializeQTML takes the maximum, so repeating it does not undo EnterMovies.
enum class Toolbox { Absent, Initialized, Entered };
Toolbox toolbox = Toolbox::Absent;

// The URL, unless a property asks for what movies here cannot do.
const std::string* UrlAmong(std::span<const QTNewMoviePropertyElement> properties) {
  const std::string* url = nullptr;
  for (const auto& [key, size, value] : properties) {
    if (key == DataLocationUrl) {
      if (const auto* object = PropertyValue<CFTypeRef>(size, value)) url = As<std::string>(*object);
    } else if (key == NewMovieActive) {
      // The movie has to be asked for as inactive: a missing, wrongly sized or true value is
      // refused.
      if (const auto* active = PropertyValue<bool>(size, value); !active || *active) return nullptr;
    } else if ((key != AudioContext && key != VisualContext) || value) {
      return nullptr;
    }
  }
  return url;
}

// Of the video and sound streams, only those that will be played get their type.
void AddTracks(MovieRecord& movie) {
  media::Container& file = *movie.file;
  const AVStream* const video = file.FindStream(AVMEDIA_TYPE_VIDEO);
  const AVStream* const sound = file.FindStream(AVMEDIA_TYPE_AUDIO);
  for (size_t index = 0; index < file.streams().size(); ++index) {
    AVStream* const stream = file.streams()[index];
    // A deque does not move its elements when it grows at the end, so `&track` and the handles
    // given out later stay valid.
    TrackRecord& track = movie.tracks.emplace_back(TrackRecord{&movie});
    track.media = {.track = &track, .scale = MovieScale, .stream = stream};
    // Tested first, so a stream with this tag gets no sample table even if it is the video stream
    // found above.
    if (stream->codecpar->codec_tag == MKTAG('M', 'P', 'E', 'G')) {
      track.media.type = MpegMediaType;
    } else if (stream == video) {
      track.media.type = VideoMediaType;
      track.media.samples = media::SampleTable(file, *stream);
    } else if (stream == sound) {
      track.media.type = SoundMediaType;
      track.media.scale = stream->codecpar->sample_rate;
    }
  }
}

}  // namespace

OSStatus InitializeQTML(uint32_t flags) {
  if (flags != 0) return ParamErr;
  toolbox = std::max(toolbox, Toolbox::Initialized);
  return NoErr;
}

OSStatus EnterMovies() {
  if (toolbox == Toolbox::Absent) return NotEnteredErr;
  toolbox = Toolbox::Entered;
  return NoErr;
}

// Rounds to the nearest unit: 1001 at scale 30000 becomes 20 at scale 600.
void ConvertTimeScale(TimeRecord* time, TimeScale scale) {
  time->value = av_rescale(time->value, scale, time->scale);
  time->scale = scale;
}

OSStatus NewMovieFromProperties(size_t input_count, const QTNewMoviePropertyElement* inputs,
                                size_t output_count, QTNewMoviePropertyElement*, Movie* movie) {
  *movie = nullptr;
  if (toolbox != Toolbox::Entered) return NotEnteredErr;
  const std::string* const url = UrlAmong({inputs, input_count});
  if (!url || output_count != 0) return ParamErr;
  auto opened = std::make_unique<MovieRecord>();
  if (Failed(media::OpenMedium(*url, opened->medium))) return ReadErr;
  opened->file = media::Container::Open(opened->medium, "mov");
  if (!opened->file) return NoMovieFoundErr;
  AddTracks(*opened);
  *movie = opened.release();
  return NoErr;
}

void DisposeMovie(Movie movie) { std::default_delete<MovieRecord>()(movie); }

TimeBase GetMovieTimeBase(Movie movie) { return movie; }
TimeScale GetMovieTimeScale(Movie) { return MovieScale; }
int32_t GetMovieTrackCount(Movie movie) { return static_cast<int32_t>(movie->tracks.size()); }

TimeValue GetMovieDuration(Movie movie) {
  return std::min<TimeValue64>(media::ToMovieScale(movie->file->duration()), media::LatestMovieTime);
}

Track GetMovieIndTrack(Movie movie, int32_t index) {
  return index >= 1 && index <= GetMovieTrackCount(movie) ? &movie->tracks[index - 1] : nullptr;
}

Movie GetTrackMovie(Track track) { return track->movie; }
Media GetTrackMedia(Track track) { return &track->media; }
// A track without a sample table has a duration of 0.
TimeValue GetTrackDuration(Track track) { return track->media.samples.duration(); }

TimeValue GetTrackNextInterestingTime(Track track, uint32_t flags, TimeValue time, Fixed rate) {
  if (!(flags & NextTimeMediaSample) || rate <= 0) return NoTime;
  const media::SampleTable& samples = track->media.samples;
  // With NextTimeEdgeOk a sample at `time` itself counts. For samples at 0, 1001 and 2002, time
  // 1001 gives 1001 with the flag and 2002 without. In 64 bits the subtraction cannot overflow,
  // even for the lowest 32-bit time.
  const TimeValue64 after = TimeValue64{time} - (flags & NextTimeEdgeOk ? 1 : 0);
  const auto* const next = samples.Find(samples.FirstShownAfter(after));
  // After the last sample the answer lies just beyond the duration. It fits, as LatestMovieTime is
  // one below INT32_MAX.
  return next ? static_cast<TimeValue>(next->display_time) : samples.duration() + 1;
}

TimeValue64 TrackTimeToMediaDisplayTime(TimeValue time, Track track) {
  return time >= 0 && time < GetTrackDuration(track) ? time : NoTime;
}

Track GetMediaTrack(Media media) { return media->track; }
TimeScale GetMediaTimeScale(Media media) { return media->scale; }
OSType GetMediaHandlerDescription(Media media) { return media->type; }

TimeValue64 SampleNumToMediaDecodeTime(Media media, int64_t sample) {
  const auto* const found = media->samples.Find(sample);
  return found ? found->decode_time : NeverDecoded;
}

TimeValue64 SampleNumToMediaDisplayTime(Media media, int64_t sample) {
  const auto* const found = media->samples.Find(sample);
  return found ? found->display_time : NoTime;
}

int64_t MediaDecodeTimeToSampleNum(Media media, TimeValue64 decode_time) {
  return media->samples.DecodedAt(decode_time);
}

int64_t MediaDisplayTimeToSampleNum(Media media, TimeValue64 display_time) {
  return media->samples.ShownAt(display_time);
}

// Searches backwards for the sample to start decoding from. `decode_time` must be exactly that of
// a sample, or the lookups pass 0 along and end in NeverDecoded.
TimeValue64 GetMediaNextInterestingDecodeTime(Media media, uint32_t flags, TimeValue64 decode_time,
                                              Fixed rate) {
  if (flags != (NextTimeSyncSample | NextTimeEdgeOk) || rate >= 0) return NeverDecoded;
  return SampleNumToMediaDecodeTime(media,
                                    media->samples.SyncSampleFor(media->samples.DecodedAt(decode_time)));
}

OSStatus GetMediaSample2(Media media, uint8_t* buffer, size_t buffer_size, size_t* size,
                         TimeValue64 decode_time, TimeValue64* display_offset, uint32_t* flags) {
  *size = 0;
  const auto* const sample = media->samples.Find(media->samples.DecodedAt(decode_time));
  // Without a buffer the caller just learns the size and can call again with enough room.
  if (!sample || (buffer && buffer_size < sample->size)) return ParamErr;
  if (buffer && !media->track->movie->medium->ReadWhole(sample->position, {buffer, sample->size})) {
    return ReadErr;
  }
  *size = sample->size;
  // Decode time plus offset gives the display time back, as in 1001 + 2002 = 3003. It also gives
  // NoTime for a sample that is not shown.
  if (display_offset) *display_offset = sample->display_time - sample->decode_time;
  if (flags) *flags = sample->is_droppable ? MediaSampleDroppable : 0;
  return NoErr;
}

}  // namespace nalto
