/*
 * Plays a location through a DirectShow graph that ends in the node's own two renderers, and turns
 * what they push into frames that can be pulled. The location must be set before the node is added
 * to its graph, since that is when the file is rendered; playback begins once an allocator is
 * connected. The renderers' threads put frames into the queues and pulls take them out, both under
 * one lock. A seek pauses the graph, empties the queues, moves and runs again.
 */
#include "ulmex/src/inputs/directshow/directshow_adapter_node.h"

#include <algorithm>
#include <cstdio>

#include "platform/component/text.h"
#include "platform/services/file.h"
#include "ulmex/include/wiring.h"
#include "ulmex/src/framing/media_frame.h"

namespace nalto::ulmex {
namespace {

constexpr int32_t StateTimeoutMs = 100;

std::string ErrorTextOf(Result result) {
  char text[MaxErrorTextLength];
  if (AMGetErrorTextA(result, text, sizeof text) == 0) {
    std::snprintf(text, sizeof text, "Unknown Error: 0x%2x", static_cast<uint32_t>(result));
  }
  return text;
}

}  // namespace

Result DirectShowAdapterNode::SetURI(nsIURI* uri) {
  if (!uri) return Result::InvalidArgument;
  std::string location;
  // A file URL becomes a native path, and any other URI is passed on as its full text. `path_` is
  // replaced only when this has succeeded.
  if (const Ref<nsIFileURL> url = Query<nsIFileURL>(uri)) {
    Ref<nsIFile> file;
    url->GetFile(file.Out());
    if (!file) return Result::Unexpected;
    TRY(file->GetNativePath(location));
  } else {
    TRY(uri->GetSpec(location));
  }
  path_ = ToUtf16(location);
  return Result::Ok;
}

Result DirectShowAdapterNode::GetErrorText(std::string& text) {
  AssignCString(text, error_text_);
  return Result::Ok;
}

Result DirectShowAdapterNode::AddedToGraph(IMediaGraph*, IValueBag*) {
  ReleaseGraph();
  video_info_ = MakeTypeBag("video");
  return BuildGraph();
}

Result DirectShowAdapterNode::RemovedFromGraph() {
  ReleaseGraph();
  return Result::Ok;
}

Result DirectShowAdapterNode::BuildGraph() {
  // COM must be initialised before CoCreateInstance. When this replaces an earlier scope,
  // ReleaseGraph has already dropped the old graph's interfaces.
  com_.emplace();
  if (Failed(CoCreateInstance(CLSID_FilterGraph, nullptr, InProcessServer | InProcessHandler,
                              IGraphBuilder::Iid, graph_builder_.OutVoid()))) {
    return Result::Failure;
  }
  // Both renderers are added before RenderFile, which tries filters already in the graph when it
  // connects the streams.
  video_renderer_ = MakeRef<DirectShowVideoRenderer>(this);
  graph_builder_->AddFilter(video_renderer_, u"Kob Video Filter");
  audio_renderer_ = MakeRef<DirectShowAudioRenderer>(this);
  graph_builder_->AddFilter(audio_renderer_, u"Kob Audio Filter");

  if (const Result result = graph_builder_->RenderFile(path_, nullptr); Failed(result)) {
    error_text_ = ErrorTextOf(result);
    return Result::Failure;
  }
  media_control_ = Query<IMediaControl>(graph_builder_);
  media_seeking_ = Query<IMediaSeeking>(graph_builder_);
  if (!media_control_ || !media_seeking_) return Result::Failure;
  // Times are then in units of 100 ns, which the conversions with ReferenceTimePerMs rely on.
  media_seeking_->SetTimeFormat(TIME_FORMAT_MEDIA_TIME);
  return Result::Ok;
}

void DirectShowAdapterNode::ReleaseGraph() {
  // The graph is stopped before the renderers are detached, because a delivery under way uses
  // their pointer to this node. Without `media_control_` the graph was never run.
  if (media_control_) media_control_->Stop();
  media_control_ = nullptr;
  media_seeking_ = nullptr;
  graph_builder_ = nullptr;
  for (Ref<DirectShowRenderer>* renderer : {&video_renderer_, &audio_renderer_}) {
    if (*renderer) std::exchange(*renderer, nullptr)->Detach();
  }
}

Ref<AudioPort> DirectShowAdapterNode::MakeAudioPort() { return MakeRef<DirectShowAudioPort>(this); }

Result DirectShowAdapterNode::Start() {
  if (!media_control_) return Result::Unexpected;
  return Failed(media_control_->Run()) ? Result::Failure : Result::Ok;
}

void DirectShowAdapterNode::PublishAudioFormat(uint32_t sample_rate, uint32_t channels) {
  const std::lock_guard lock(lock_);
  // A new bag replaces the old one instead of changing it, so frames already queued keep the
  // format they were made with.
  audio_info_ = MakeBag({{u"type", "audio/pcm"},
                         {u"sample_format", "int16"},
                         {u"sample_rate", sample_rate},
                         {u"channels", channels}});
}

void DirectShowAdapterNode::AddAudioFrame(std::span<const uint8_t> bytes, int64_t milliseconds) {
  std::unique_lock lock(lock_);
  const Ref<IValueBag> info = audio_info_;
  // Enqueue takes the same lock, which is not recursive, so it must be free by then. Copying the
  // bytes also happens outside it.
  lock.unlock();
  Enqueue(audio_queue_, MakeRef<MediaFrame>(std::string(bytes.begin(), bytes.end()), milliseconds, info));
}

void DirectShowAdapterNode::AddVideoFrame(std::span<const uint8_t> bytes, uint32_t width, uint32_t height,
                                          int64_t milliseconds) {
  // The product is formed in 64 bits. A picture of 640 by 480 needs bytes for 307200 pixels, and a
  // sample with fewer is dropped rather than filled up with black.
  if (bytes.size() / BytesPerPixel < uint64_t{width} * height) return;
  Ref<IMediaFrame> picture = CopyBottomUpPicture(width, height, milliseconds, video_info_, bytes);
  if (!picture) return;
  Enqueue(video_queue_, std::move(picture));
  FilterState state{};
  // Waits up to 100 ms if a change of state is pending. Enqueue has released `lock_` by now, so
  // pulls are not held up meanwhile.
  if (media_control_) media_control_->GetState(StateTimeoutMs, &state);
}

void DirectShowAdapterNode::Enqueue(Queue& queue, Ref<IMediaFrame> frame) {
  const std::lock_guard lock(lock_);
  queue.push_front(std::move(frame));
}

Result DirectShowAdapterNode::Pop(Queue& queue, IMediaFrame** frame) {
  const std::lock_guard lock(lock_);
  if (queue.empty()) return NoneAvailable(frame);
  // Frames enter at the front and leave at the back, oldest first. One is removed only after it
  // has been handed over, so a failed copy does not lose it.
  TRY(queue.back().CopyTo(frame));
  queue.pop_back();
  return Result::Ok;
}

Result DirectShowAdapterNode::ProduceFrame(IMediaFrame** frame) {
  TRY(Pop(video_queue_, frame));
  last_video_timestamp_ = TimestampOf(*frame);
  return Result::Ok;
}

Result DirectShowAdapterNode::Seek(int64_t position) {
  if (!media_seeking_ || !media_control_) return Result::Unexpected;
  // The pause waits for deliveries that are under way, so none can land in the emptied queues.
  media_control_->Pause();
  {
    const std::lock_guard lock(lock_);
    video_queue_.clear();
    audio_queue_.clear();
  }
  // Clamping before the multiplication keeps the result within 64 bits; any negative position
  // becomes -1 ms.
  const int64_t time = std::clamp<int64_t>(position, -1, INT64_MAX / ReferenceTimePerMs) * ReferenceTimePerMs;
  const Result result =
      media_seeking_->SetPositions(&time, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
  // The graph runs again even if the seek failed.
  media_control_->Run();
  if (Failed(result)) return Result::Failure;
  // Or a seek to the start would report the old position.
  last_video_timestamp_ = position;
  return Result::Ok;
}

Result DirectShowAdapterNode::GetCurrentPosition(int64_t* position) {
  if (!media_seeking_) return Result::Unexpected;
  int64_t time = 0;
  media_seeking_->GetCurrentPosition(&time);
  // A time of 0 is taken as no answer. If the last picture pulled was stamped 1500, the position
  // is then 1500.
  return time == 0 ? Answer(position, last_video_timestamp_) : Answer(position, time / ReferenceTimePerMs);
}

Result DirectShowAdapterNode::GetDuration(int64_t* duration) {
  if (!media_seeking_) return Result::Unexpected;
  int64_t time = 0;
  media_seeking_->GetDuration(&time);
  return Answer(duration, time / ReferenceTimePerMs);
}

}  // namespace nalto::ulmex
