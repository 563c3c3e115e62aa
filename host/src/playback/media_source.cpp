/*
 * Plays a file by answering pulls for audio and showing pictures on the way. Each pull first shows
 * the pictures that are due, then returns samples from the audio port, or silence while a picture
 * still waits. The bytes handed out are counted, and that count is the position against which
 * pictures are timed. The constructors of the three sources prepare the input, add the node to the
 * graph, take its ports and connect the picture allocator last.
 */
#include "host/src/playback/media_source.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "host/src/playback/audio_format.h"
#include "platform/graph/node_controls.h"
#include "platform/net/io_service.h"
#include "platform/services/file.h"

namespace nalto::host {
namespace {

using ulmex::MakeTypeBag;

// 512 samples of 2 channels at 2 bytes make 2048 bytes, about 10.7 ms of silence for one pull.
constexpr size_t SilenceSize = FrameSamples * Channels * sizeof(int16_t);

// The result code is dropped; callers go by whether the frame is null.
Ref<IMediaFrame> PullFrom(ISourcePort* port) {
  Ref<IMediaFrame> frame;
  port->ProduceFrame(frame.Out());
  return frame;
}

bool IsUrl(std::string_view location) {
  return location.starts_with("http://") || location.starts_with("https://") ||
         location.starts_with("file://");
}

}  // namespace

MediaSource::MediaSource(Session& session, std::string_view node_type, const std::string& location)
    : session_(session), cannot_play_("cannot play " + location), location_(location) {
  Check(CreateInstance(NodeContractId(node_type), node_), "cannot make the input node");
}

MediaSource::~MediaSource() = default;

Ref<nsIURI> MediaSource::MakeUri() {
  LoadModules(session_.runtime(), {"services", "net"});
  std::string spec = location_;
  if (!IsUrl(location_)) {
    // Asked before the file object is made, so that errno can give the reason in the complaint.
    if (access(location_.c_str(), R_OK) != 0) Check(ResultFromErrno(errno), cannot_play_);
    Ref<nsIFile> file;
    Check(NewLocalFile(location_, file.Out()), cannot_play_);
    Check(FileToUrlSpec(file, spec), cannot_play_);
  }
  Ref<nsIURI> uri;
  Check(NewUri(spec, nullptr, uri.Out()), cannot_play_);
  return uri;
}

void MediaSource::AddNode() {
  Check(membership_.InsertOwnNode(node_, session_.graph(), session_.AudioParameters()), cannot_play_);
}

void MediaSource::TakePorts() {
  Check(node_->GetSource(MakeTypeBag("video"), video_port_.Out()), "cannot connect the pictures");
  Check(node_->GetSource(MakeTypeBag("audio"), audio_port_.Out()), "cannot connect the audio");
}

// Returns the result instead of throwing, so that each caller can word its own complaint.
Result MediaSource::ConnectAllocator() {
  return allocator_link_.Connect(session_.sprite(), nullptr, node_, nullptr);
}

std::string MediaSource::PullAudio() {
  // Asked first: a node that has ended by now has nothing more on its way.
  const Lack lack = WhyNoAudio();
  ShowDuePictures();

  std::string samples;
  if (const Ref<IMediaFrame> frame = PullFrom(audio_port_)) {
    samples = DataOf(frame);
    audio_bytes_ += samples.size();
    // A picture still held here is not yet due. Silence moves Position() on until it is, unless
    // the audio is merely late, when the pull comes back empty and the position stands still.
    silence_bytes_ = 0;
  } else if (next_picture_ && lack != Lack::Late) {
    samples.resize(SilenceSize);
    silence_bytes_ += SilenceSize;
  } else if (lack == Lack::Ended) {
    if (!has_played_) Check(Result::NothingToRender, cannot_play_);
    session_.Announce("ended");
    session_.End(Ending::Finished);
  }
  if (!samples.empty() && !std::exchange(has_played_, true)) session_.Announce("playing");
  return samples;
}

// Shows every picture that is due and keeps the first that is not. The position runs ahead of what
// is heard by the latency, so with a latency of 100 ms a picture stamped 1000 waits until the
// position reaches 1100.
void MediaSource::ShowDuePictures() {
  while (next_picture_ || (next_picture_ = PullFrom(video_port_))) {
    if (TimestampOf(next_picture_) + session_.AudioLatency() > Position()) return;
    if (!std::exchange(has_played_, true)) session_.Announce("playing");
    Query<ISinkPort>(session_.sprite())->ConsumeFrame(std::exchange(next_picture_, nullptr));
  }
}

// A millisecond is 192 bytes. From a start of 5000, 192000 bytes of audio and 19200 of silence
// give 5000 + 1100 = 6100.
uint64_t MediaSource::Position() { return start_ms_ + (audio_bytes_ + silence_bytes_) / BytesPerMillisecond; }

// Holds the position to the duration where that is known. A refused seek leaves the counts and the
// waiting picture as they were; a successful one drops the picture, which belongs to the old
// place, and counts afresh from the new.
bool MediaSource::Seek(uint64_t position) {
  int64_t duration = 0;
  control_->GetDuration(&duration);
  if (duration > 0) position = std::min<uint64_t>(position, duration);
  if (Failed(control_->Seek(static_cast<int64_t>(position)))) return false;
  next_picture_ = nullptr;
  start_ms_ = position;
  audio_bytes_ = silence_bytes_ = 0;
  return true;
}

QuicktimeSource::QuicktimeSource(Session& session, const std::string& location)
    : MediaSource(session, "quicktime", location) {
  const auto control = Query<ulmex::IQuicktimeInputControl>(node_);
  // The base class seeks through control_, so each source's constructor has to set it.
  control_ = control;
  Check(control->SetURI(MakeUri()), cannot_play_);
  AddNode();
  TakePorts();
  Check(ConnectAllocator(), cannot_play_ + ": not a readable movie with both video and sound");
}

DirectShowSource::DirectShowSource(Session& session, const std::string& location)
    : MediaSource(session, "directshow", location) {
  const auto control = Query<ulmex::IDirectShowAdapterControl>(node_);
  control_ = control;
  Check(control->SetURI(MakeUri()), cannot_play_);
  // Does not go through AddNode, because the result is needed here to add the node's own error
  // text.
  if (const Result result = membership_.InsertOwnNode(node_, session.graph(), nullptr); Failed(result)) {
    std::string reason;
    control->GetErrorText(reason);
    throw Failure(result, cannot_play_ + ": " + reason);
  }
  TakePorts();

  // Without a frame size, so that no remainder is lost at the end.
  const Ref<IValueBag> format =
      MakeBag({{u"sample_rate", SampleRate}, {u"channels", Channels}, {u"sample_format", "int16"}});
  Check(reformatter_.CreateHostNode("audio-reformatter", session.graph(), format),
        "cannot convert the audio");
  Check(audio_link_.Connect(node_, MakeTypeBag("audio"), reformatter_, nullptr), "cannot connect the audio");
  // Replaces the port that TakePorts stored, so that pulls get converted samples and the byte
  // counts hold for them.
  audio_port_ = Query<ISourcePort>(reformatter_.get());
  Check(ConnectAllocator(), cannot_play_);
}

// Samples arrive ahead of the node's clock, so any that the clock has passed do not exist.
MediaSource::Lack DirectShowSource::WhyNoAudio() {
  int64_t position = 0;
  int64_t duration = 0;
  control_->GetCurrentPosition(&position);
  control_->GetDuration(&duration);
  if (duration > 0 && position == duration) return Lack::Ended;
  // With the node's clock at 2000 and a latency of 100, a position of 2050 means silence, while
  // from 2100 on the samples may still come and count as late.
  return static_cast<uint64_t>(position) + session_.AudioLatency() > Position() ? Lack::Silent : Lack::Late;
}

// The node cannot pause. Without an allocator it at least piles up no pictures, and a seek brings it back.
void DirectShowSource::SetPaused(bool paused) {
  if (paused) return allocator_link_.Disconnect();
  Check(ConnectAllocator(), cannot_play_);
  // Position() is read before the seek clears the counts, so playing resumes where the pulls
  // stopped.
  Seek(Position());
}

bool DirectShowSource::Seek(uint64_t position) {
  Query<IAudioReformatterControl>(reformatter_.get())->Reset();
  return MediaSource::Seek(position);
}

AsfSource::AsfSource(Session& session, const std::string& path) : MediaSource(session, "asf", path) {
  control_ = Query<ulmex::IAsfDecoderControl>(node_);
  // This node takes its bytes over a link from a file node, where the other two sources are given
  // a URI.
  Check(file_.CreateHostNode("file-source", session.graph(), MakeBag({{u"path", path}})), cannot_play_);
  AddNode();
  TakePorts();
  Check(byte_link_.Connect(file_, nullptr, node_, nullptr), "cannot connect the file");
  Check(ConnectAllocator(), cannot_play_ + ": not a readable Windows Media file");
}

}  // namespace nalto::host
