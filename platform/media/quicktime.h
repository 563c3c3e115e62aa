// QuickTime's movie toolbox: movies, their tracks, the samples of a video track, and the extraction of
// sound. A movie and all that belongs to it are used from one thread.
//
// A track's edit list is applied when the movie opens, so a media's display times run along the movie's own
// timeline. Samples that an edit cuts out are still there to be decoded, but have NoTime for a display time.
#pragma once

#include <cstdint>

#include "platform/media/core_foundation.h"

namespace nalto {

enum OSStatus : int32_t {
  NoErr = 0,
  ReadErr = -19,
  ParamErr = -50,
  NotEnteredErr = -2020,
  NoMovieFoundErr = -2048,
  CodecErr = -8960,
};

constexpr bool Failed(OSStatus status) { return status != NoErr; }

using OSType = uint32_t;

constexpr OSType FourCharCode(const char (&code)[5]) {
  return code[0] << 24 | code[1] << 16 | code[2] << 8 | code[3];
}

// A 16.16 number.
using Fixed = int32_t;
inline constexpr Fixed FixedOne = 0x10000;

// The flags must be 0. Movies open only after both calls.
OSStatus InitializeQTML(uint32_t flags);
OSStatus EnterMovies();

// Time.

using TimeValue = int32_t;
using TimeValue64 = int64_t;
using TimeScale = int32_t;  // Units in a second.
using TimeBase = const struct MovieRecord*;

inline constexpr TimeValue NoTime = -1;

struct TimeRecord {
  TimeValue64 value;
  TimeScale scale;
  TimeBase base;
};

// Rounds to the nearest unit.
void ConvertTimeScale(TimeRecord* time, TimeScale scale);

// Movies. A movie owns its tracks and their media.

using Movie = struct MovieRecord*;
using Track = struct TrackRecord*;
using Media = struct MediaRecord*;

struct PropertyKey {
  OSType property_class;
  OSType id;

  bool operator==(const PropertyKey&) const = default;
};

// A CFTypeRef: the file, http or https URL of the movie.
inline constexpr PropertyKey DataLocationUrl{FourCharCode("dloc"), FourCharCode("cfur")};
// A bool and two pointers. A movie never plays by itself, so they must be false and null.
inline constexpr PropertyKey NewMovieActive{FourCharCode("mprp"), FourCharCode("actv")};
inline constexpr PropertyKey AudioContext{FourCharCode("ctxt"), FourCharCode("audi")};
inline constexpr PropertyKey VisualContext{FourCharCode("ctxt"), FourCharCode("visu")};

struct QTNewMoviePropertyElement {
  PropertyKey key;
  size_t size;
  const void* value;
};

// There are no output properties.
OSStatus NewMovieFromProperties(size_t input_count, const QTNewMoviePropertyElement* inputs,
                                size_t output_count, QTNewMoviePropertyElement* outputs, Movie* movie);
void DisposeMovie(Movie movie);

TimeBase GetMovieTimeBase(Movie movie);
TimeScale GetMovieTimeScale(Movie movie);
TimeValue GetMovieDuration(Movie movie);
int32_t GetMovieTrackCount(Movie movie);

// Tracks count from 1, and their times are in the movie's scale.

enum NextTimeFlags : uint32_t {
  NextTimeMediaSample = 0x1,
  NextTimeSyncSample = 0x8,
  NextTimeEdgeOk = 0x4000
};

Track GetMovieIndTrack(Movie movie, int32_t index);
Movie GetTrackMovie(Track track);
Media GetTrackMedia(Track track);
TimeValue GetTrackDuration(Track track);

// Finds the start of the next sample shown, forwards only. After the last, the answer lies just past the
// track's duration.
TimeValue GetTrackNextInterestingTime(Track track, uint32_t flags, TimeValue time, Fixed rate);

// NoTime outside the track.
TimeValue64 TrackTimeToMediaDisplayTime(TimeValue time, Track track);

// Media. Only a video media lists its samples; they count from 1, in decode order, and 0 is no sample.

inline constexpr OSType VideoMediaType = FourCharCode("vide");
inline constexpr OSType SoundMediaType = FourCharCode("soun");
inline constexpr OSType MpegMediaType = FourCharCode("MPEG");

Track GetMediaTrack(Media media);
TimeScale GetMediaTimeScale(Media media);
OSType GetMediaHandlerDescription(Media media);

// Of a sample that does not exist: a time at which none is decoded, and NoTime.
TimeValue64 SampleNumToMediaDecodeTime(Media media, int64_t sample);
TimeValue64 SampleNumToMediaDisplayTime(Media media, int64_t sample);

int64_t MediaDecodeTimeToSampleNum(Media media, TimeValue64 decode_time);

// The sample on show at a time: the first before it begins, the last after it ends, none for a negative time.
int64_t MediaDisplayTimeToSampleNum(Media media, TimeValue64 display_time);

// Finds the sync sample from which the sample at a decode time can be decoded, backwards only.
TimeValue64 GetMediaNextInterestingDecodeTime(Media media, uint32_t flags, TimeValue64 decode_time,
                                              Fixed rate);

// No other sample depends on this one.
inline constexpr uint32_t MediaSampleDroppable = 0x08000000;

// Gives the sample at a decode time, or only the facts about it when there is no buffer. The last two places
// may be null. A failure writes nothing but a size of 0.
OSStatus GetMediaSample2(Media media, uint8_t* buffer, size_t buffer_size, size_t* size,
                         TimeValue64 decode_time, TimeValue64* display_offset, uint32_t* flags);

// A block of memory that the toolbox may resize.
using Handle = char**;

Handle NewHandle(size_t size);
void DisposeHandle(Handle handle);

// Good for as long as its movie.
struct ImageDescription {
  int16_t width;
  int16_t height;
  Media media;
};

// Puts the ImageDescription of a video media into the handle. The index must be 1.
OSStatus GetMediaSampleDescription(Media media, int32_t index, Handle description);

// Audio extraction: the movie's first sound track as interleaved 16-bit PCM.

using MovieAudioExtractionRef = struct MovieAudioExtraction*;

inline constexpr OSType AudioFormatLinearPcm = FourCharCode("lpcm");
enum AudioFormatFlags : uint32_t { AudioFormatSignedInteger = 0x4, AudioFormatPacked = 0x8 };

struct AudioStreamBasicDescription {
  double sample_rate;
  OSType format_id;
  uint32_t format_flags;
  uint32_t bytes_per_packet;
  uint32_t frames_per_packet;
  uint32_t bytes_per_frame;
  uint32_t channels_per_frame;
  uint32_t bits_per_channel;

  bool operator==(const AudioStreamBasicDescription&) const = default;
};

struct AudioBuffer {
  uint32_t channels;
  uint32_t byte_size;
  void* data;
};

struct AudioBufferList {
  uint32_t count;
  AudioBuffer buffers[1];
};

// An AudioStreamBasicDescription, whose rate and channels may be changed, and a TimeRecord.
inline constexpr PropertyKey ExtractionFormat{FourCharCode("xaud"), FourCharCode("asbd")};
inline constexpr PropertyKey ExtractionTime{FourCharCode("xmov"), FourCharCode("time")};

inline constexpr uint32_t ExtractionComplete = 0x1;

// The flags must be 0.
OSStatus MovieAudioExtractionBegin(Movie movie, uint32_t flags, MovieAudioExtractionRef* extraction);
void MovieAudioExtractionEnd(MovieAudioExtractionRef extraction);

OSStatus MovieAudioExtractionGetProperty(MovieAudioExtractionRef extraction, PropertyKey key, size_t size,
                                         void* value);
OSStatus MovieAudioExtractionSetProperty(MovieAudioExtractionRef extraction, PropertyKey key, size_t size,
                                         const void* value);

// The count of frames goes in as wanted and comes out as filled, which is fewer only at the end.
OSStatus MovieAudioExtractionFillBuffer(MovieAudioExtractionRef extraction, uint32_t* frames,
                                        AudioBufferList* buffers, uint32_t* flags);

}  // namespace nalto
