/*
 * Opens a movie from a URL, runs its video samples through a decompression session and gives the
 * pictures out by sample number. Start opens movie and session before it sets up the sound.
 * ProduceFrame moves movie_time_ to the next sample and feeds the session until the tracking
 * callback has stored the wanted picture; Seek makes a new session and decodes up to its target.
 * Slots and finished pictures are shared with the callback through lock_. Times are in movie,
 * media or millisecond units, and have to be converted whenever they pass from one to another.
 */
#include "ulmex/src/inputs/quicktime/quicktime_input_node.h"

#include <algorithm>
#include <cstring>

namespace nalto::ulmex {
namespace {

// Only a starting size, because GetMediaSampleDescription resizes the handle to fit the
// description.
constexpr size_t InitialHandleSize = 16;

// InitializeQTML runs on each call, but EnterMovies only until it has succeeded once in the
// process.
bool EnterToolbox() {
  static bool entered = false;
  if (Failed(InitializeQTML(0))) return false;
  entered = entered || !Failed(EnterMovies());
  return entered;
}

const CFConstant* DefaultAllocator() { return LookUpCFConstant("kCFAllocatorDefault"); }

// Null also where a muxed track comes first, whose samples are no pictures.
Media FindVideoMedia(Movie movie) {
  for (int32_t index = 1; index <= GetMovieTrackCount(movie); ++index) {
    Media media = GetTrackMedia(GetMovieIndTrack(movie, index));
    const OSType type = GetMediaHandlerDescription(media);
    if (type == VideoMediaType) return media;
    if (type == MpegMediaType) break;
  }
  return nullptr;
}

// Asks for buffers of the image's own size in 32-bit ARGB, the byte order that CopyPixelsReversed
// takes as its input.
OwnedCFObject MakePixelBufferAttributes(const ImageDescription& image) {
  OwnedCFObject attributes(CFDictionaryCreateMutable(DefaultAllocator(), 0,
                                                     LookUpCFConstant("kCFTypeDictionaryKeyCallBacks"),
                                                     LookUpCFConstant("kCFTypeDictionaryValueCallBacks")));
  const std::pair<std::string_view, int32_t> entries[] = {
      {"Width", image.width}, {"Height", image.height}, {"PixelFormatType", PixelFormat32Argb}};
  for (const auto& [key, value] : entries) {
    // The dictionary's value callbacks retain the number, so this owner may release it at the end
    // of each round.
    const OwnedCFObject number(CFNumberCreate(DefaultAllocator(), CFNumberType::SInt32, &value));
    CFDictionarySetValue(attributes.get(), CFSTR(key), number.get());
  }
  return attributes;
}

// Turns ARGB into BGRA. It swaps the halves of each pixel and then the bytes of each half, which even the
// oldest vector units do for several pixels at once.
void CopyPixelsReversed(const uint8_t* from, size_t size, uint8_t* to) {
  using Words [[gnu::vector_size(16)]] = uint32_t;
  using Halves [[gnu::vector_size(16)]] = uint16_t;
  size_t done = 0;
  // A row of 6 pixels is 24 bytes: one round here takes 16, and the loop below takes the last two
  // pixels one by one. The copies through memcpy let both rows start at an address that is not
  // aligned for vectors.
  for (; size - done >= sizeof(Words); done += sizeof(Words)) {
    Words words;
    std::memcpy(&words, from + done, sizeof words);
    // Bytes A R G B become G B A R when the halves change places, and B G R A once the bytes of
    // each half are swapped.
    auto halves = reinterpret_cast<Halves>(words << 16 | words >> 16);
    halves = halves << 8 | halves >> 8;
    std::memcpy(to + done, &halves, sizeof halves);
  }
  // The size must be a whole number of pixels, or the last round would run past the row.
  for (; done < size; done += BytesPerPixel)
    std::reverse_copy(from + done, from + done + BytesPerPixel, to + done);
}

}  // namespace

Result QuicktimeInputNode::AddedToGraph(IMediaGraph*, IValueBag* parameters) {
  if (!parameters) return Result::Failure;
  parameters_ = parameters;
  frame_counter_ = 0;
  movie_time_ = 0;
  return EnterToolbox() ? Result::Ok : Result::Failure;
}

Result QuicktimeInputNode::RemovedFromGraph() {
  DropSession();
  return Result::Ok;
}

// The node has no use for it, but a graph may hang one here.
Result QuicktimeInputNode::ConnectPlainSource(ISourcePort* source) {
  return source_ ? Result::Failure : Answer(&source_, source);
}

Result QuicktimeInputNode::Start() {
  if (!uri_) return Result::Unexpected;
  std::string url;
  TRY(uri_->GetSpec(url));
  CloseMovie();
  // OpenMovie stores the movie before it has found a video track or made a session, so a failure
  // there leaves a half-open state that has to be closed again.
  if (const Result result = OpenMovie(url); Failed(result)) {
    CloseMovie();
    return result;
  }
  return audio_ ? audio_->SetupExtraction(movie_.get(), parameters_) : Result::Ok;
}

Result QuicktimeInputNode::OpenMovie(const std::string& url) {
  const OwnedCFObject location(
      CFURLCreateWithBytes(DefaultAllocator(), url.data(), url.size(), CFStringEncodingUtf8, nullptr));
  // The property takes the address of the reference, not the reference itself, so this variable
  // must live until the movie has been made.
  CFTypeRef location_value = location.get();
  const bool active = false;
  const QTNewMoviePropertyElement properties[] = {{DataLocationUrl, sizeof(void*), &location_value},
                                                  {NewMovieActive, sizeof active, &active},
                                                  {AudioContext, sizeof(void*), nullptr},
                                                  {VisualContext, sizeof(void*), nullptr}};
  Movie movie = nullptr;
  if (Failed(NewMovieFromProperties(std::size(properties), properties, 0, nullptr, &movie))) {
    return Result::Failure;
  }
  movie_.reset(movie);
  video_media_ = FindVideoMedia(movie);
  if (!video_media_) return Result::Failure;

  sample_number_ = 0;
  // NextTimeEdgeOk lets a sample that begins exactly at 0 count. ProduceFrame leaves that flag
  // out, and so moves on from the time it already holds.
  movie_time_ = GetTrackNextInterestingTime(GetMediaTrack(video_media_), NextTimeMediaSample | NextTimeEdgeOk,
                                            0, FixedOne);
  return CreateSession();
}

// Session and sound extraction work on the movie's data and go before it. The media belongs to the
// movie, so its pointer is cleared as well.
void QuicktimeInputNode::CloseMovie() {
  DropSession();
  if (audio_) audio_->Detach();
  video_media_ = nullptr;
  movie_.reset();
}

Result QuicktimeInputNode::CreateSession() {
  const Owned<char*, DisposeHandle> description(NewHandle(InitialHandleSize));
  ICMDecompressionSessionOptionsRef options = nullptr;
  if (Failed(GetMediaSampleDescription(video_media_, 1, description.get())) ||
      Failed(ICMDecompressionSessionOptionsCreate(DefaultAllocator(), &options))) {
    return Result::Failure;
  }
  const Owned<ICMDecompressionSessionOptions, ICMDecompressionSessionOptionsRelease> options_owner(options);
  ICMDecompressionSessionOptionsSetProperty(options, SessionFieldMode, sizeof(uint32_t),
                                            &FieldModeWholeFrames);
  ICMDecompressionSessionOptionsSetProperty(options, SessionAccuracy, sizeof(uint32_t), &AccuracyNormal);

  const OwnedCFObject attributes =
      MakePixelBufferAttributes(*reinterpret_cast<ImageDescription*>(*description));
  // The session gets a bare pointer to the node and must not outlive it; the destructor sees to
  // that through CloseMovie.
  const ICMDecompressionTrackingCallbackRecord tracking{OnTrackingCallback, this};
  ICMDecompressionSessionRef session = nullptr;
  if (Failed(ICMDecompressionSessionCreate(DefaultAllocator(), description.get(), options, attributes.get(),
                                           &tracking, &session))) {
    return Result::Failure;
  }
  session_.reset(session);
  frame_counter_ = 0;
  return Result::Ok;
}

void QuicktimeInputNode::DropSession() {
  // Released before lock_ is taken, because a callback made during the release would want the same
  // lock. Clearing the pictures afterwards also removes any that such a callback adds.
  session_.reset();
  const std::lock_guard lock(lock_);
  decoded_pictures_.clear();
}

Result QuicktimeInputNode::ProduceFrame(IMediaFrame** frame) {
  TRY(Answer(frame, nullptr));
  if (!movie_) return Result::Failure;
  Track track = GetMediaTrack(video_media_);
  movie_time_ = GetTrackNextInterestingTime(track, NextTimeMediaSample, movie_time_, FixedOne);
  const TimeValue64 display_time = TrackTimeToMediaDisplayTime(movie_time_, track);
  const int64_t wanted = MediaDisplayTimeToSampleNum(video_media_, display_time);

  Ref<IMediaFrame> picture;
  // Samples are fed in decode order, which may differ from display order. If sample 3 is shown
  // before sample 2, the pull that wants 3 has to feed 2 as well, and a picture that comes out
  // early waits in decoded_pictures_ for its own pull.
  while (!(picture = TakePicture(wanted))) {
    if (movie_time_ > GetTrackDuration(track)) return Result::Failure;
    TRY(DecodeNextSample());
  }
  // Until now the timestamp held the sample number that TakePicture searches for; from here on it
  // is the display time in milliseconds.
  picture->SetTimestamp(Rescale(MediaTime(display_time), MillisecondScale));
  return picture.CopyTo(frame);
}

Ref<IMediaFrame> QuicktimeInputNode::TakePicture(int64_t sample_number) {
  const std::lock_guard lock(lock_);
  const auto found = std::ranges::find(decoded_pictures_, static_cast<uint64_t>(sample_number), TimestampOf);
  if (found == decoded_pictures_.end()) return nullptr;
  Ref<IMediaFrame> picture = std::move(*found);
  decoded_pictures_.erase(found);
  return picture;
}

Result QuicktimeInputNode::Seek(int64_t position) {
  if (!movie_) return Result::Failure;
  position = std::clamp<int64_t>(position, 0, MsFromMovieTime(GetMovieDuration(movie_.get())));
  // The session can be missing while the movie is open, for instance after an earlier seek that
  // failed to create one.
  if (session_) ICMDecompressionSessionFlush(session_.get());
  // Pictures from before the seek must go too, or a later pull could take one that the old session
  // made.
  DropSession();
  TRY(CreateSession());

  const TimeValue64 target_time = MediaTimeFromMs(position);
  // The target counts as the sample handed over last, so the next DecodeNextSample goes on with
  // the one after it.
  sample_number_ = MediaDisplayTimeToSampleNum(video_media_, target_time);
  TRY(DecodeUpTo(sample_number_, target_time));
  const TimeValue64 movie_time = Rescale(MediaTime(target_time), GetMovieTimeScale(movie_.get()));
  movie_time_ = static_cast<TimeValue>(std::min<TimeValue64>(movie_time, GetMovieDuration(movie_.get())));
  if (audio_) audio_->SetTime(position);
  return Result::Ok;
}

// Runs from the sync sample before the target, showing nothing that is due earlier.
Result QuicktimeInputNode::DecodeUpTo(int64_t target, TimeValue64 target_time) {
  // Searches backwards from the target's decode time. NextTimeEdgeOk lets the target itself count,
  // and if it is a sync sample the loop below has nothing to do.
  const TimeValue64 sync_time =
      GetMediaNextInterestingDecodeTime(video_media_, NextTimeSyncSample | NextTimeEdgeOk,
                                        SampleNumToMediaDecodeTime(video_media_, target), -FixedOne);
  // With a sync sample at 49 and a target of 57, samples 49 to 56 pass through here and 57 is
  // decoded after the loop.
  for (int64_t number = MediaDecodeTimeToSampleNum(video_media_, sync_time); number < target; ++number) {
    const TimeValue64 decode_time = SampleNumToMediaDecodeTime(video_media_, number);
    size_t size = 0;
    TimeValue64 display_offset = 0;
    uint32_t flags = 0;
    GetMediaSample2(video_media_, nullptr, 0, &size, decode_time, &display_offset, &flags);
    // A sample decoded before the target may be due after it. It must be decoded for display now,
    // since later pulls start behind the target and do not feed it again. Of those due earlier,
    // droppable ones are skipped because no other sample depends on them, and the rest are decoded
    // without being shown.
    if (const TimeValue64 display_time = decode_time + display_offset; display_time >= target_time) {
      TRY(DecodeSample(number, display_time, 0));
    } else if (!(flags & MediaSampleDroppable)) {
      TRY(DecodeSample(number, 0, FrameTimeDoNotDisplay));
    }
  }
  return DecodeSample(target, target_time, 0);
}

Result QuicktimeInputNode::DecodeNextSample() {
  ++sample_number_;
  return DecodeSample(sample_number_, SampleNumToMediaDisplayTime(video_media_, sample_number_), 0);
}

// A sample that cannot be read, such as the one after the last, goes to the session empty.
Result QuicktimeInputNode::DecodeSample(int64_t number, TimeValue64 display_time, uint32_t flags) try {
  if (!session_) return Result::Failure;
  const TimeValue64 decode_time = SampleNumToMediaDecodeTime(video_media_, number);
  size_t size = 0;
  // The call without a buffer only asks for the size; the second one fetches the bytes.
  GetMediaSample2(video_media_, nullptr, 0, &size, decode_time, nullptr, nullptr);
  std::vector<uint8_t> data(size);
  GetMediaSample2(video_media_, data.data(), data.size(), &size, decode_time, nullptr, nullptr);

  std::unique_lock lock(lock_);
  // The session may read the bytes after the decode call has returned, so they stay in a slot
  // until the callback reports their release. When all 64 slots are busy the sample is refused.
  const auto slot = std::ranges::find(slots_, false, &Slot::busy);
  if (slot == slots_.end()) return Result::Failure;
  *slot = {true, number, std::move(data)};
  // Stays valid without the lock: a busy slot is not chosen again, and its vector is left alone
  // until the session releases the data.
  const uint8_t* const bytes = slot->data.data();
  // The session may run the tracking callback inside the decode call, and the callback takes
  // lock_, so holding it here would deadlock.
  lock.unlock();

  const ICMFrameTimeRecord time{
      display_time, GetMediaTimeScale(video_media_), FixedOne, sizeof time, frame_counter_++, flags};
  // The slot's index travels with the frame and comes back as the callback's last argument, which
  // is how a picture finds its sample number.
  const OSStatus status =
      ICMDecompressionSessionDecodeFrame(session_.get(), bytes, size, nullptr, &time, slot - slots_.begin());
  return Failed(status) ? Result::Failure : Result::Ok;
} catch (const std::bad_alloc&) {
  return Result::OutOfMemory;
}

void QuicktimeInputNode::OnTrackingCallback(void* node, OSStatus, uint32_t flags, CVPixelBufferRef buffer,
                                            TimeValue64, uintptr_t slot) {
  auto& self = *static_cast<QuicktimeInputNode*>(node);
  // One call can carry both flags. The picture has to be handled first, because the release below
  // resets the slot together with its sample number.
  if ((flags & TrackingEmittingFrame) && buffer) self.OnFrameDecoded(buffer, self.slots_[slot].sample_number);
  if (flags & TrackingReleaseSourceData) {
    const std::lock_guard lock(self.lock_);
    self.slots_[slot] = {};
  }
}

void QuicktimeInputNode::OnFrameDecoded(CVPixelBufferRef buffer, int64_t sample_number) {
  if (Failed(CVPixelBufferLockBaseAddress(buffer, 0))) return;
  const size_t width = CVPixelBufferGetWidth(buffer);
  const size_t bytes_per_row = CVPixelBufferGetBytesPerRow(buffer);
  const uint8_t* const pixels = CVPixelBufferGetBaseAddress(buffer);
  // The pixels are converted without lock_, which is taken only to add the finished picture. The
  // sample number passed here is what TakePicture later compares with the timestamp.
  Ref<IMediaFrame> picture = WritePicture(
      width, CVPixelBufferGetHeight(buffer), sample_number, parameters_, [&](uint32_t number, uint8_t* row) {
        // Rows are found by the buffer's own stride, which may be longer than the visible pixels;
        // only the pixels are copied.
        CopyPixelsReversed(pixels + number * bytes_per_row, width * BytesPerPixel, row);
      });
  CVPixelBufferUnlockBaseAddress(buffer, 0);
  const std::lock_guard lock(lock_);
  if (picture) decoded_pictures_.push_back(std::move(picture));
}

Result QuicktimeInputNode::GetCurrentPosition(int64_t* position) {
  // Without a movie there is no time scale to convert from, so the answer is 0.
  return Answer(position, movie_ ? MsFromMovieTime(movie_time_) : 0);
}

Result QuicktimeInputNode::GetDuration(int64_t* duration) {
  return Answer(duration, movie_ ? MsFromMovieTime(GetMovieDuration(movie_.get())) : 0);
}

TimeRecord QuicktimeInputNode::MediaTime(TimeValue64 value) const {
  return {value, GetMediaTimeScale(video_media_), GetMovieTimeBase(movie_.get())};
}

TimeValue64 QuicktimeInputNode::MediaTimeFromMs(int64_t milliseconds) const {
  return Rescale({milliseconds, MillisecondScale, GetMovieTimeBase(movie_.get())},
                 GetMediaTimeScale(video_media_));
}

// Movie time 900 at a scale of 600 gives 1500 ms.
int64_t QuicktimeInputNode::MsFromMovieTime(TimeValue time) const {
  return Rescale({time, GetMovieTimeScale(movie_.get()), GetMovieTimeBase(movie_.get())}, MillisecondScale);
}

}  // namespace nalto::ulmex
