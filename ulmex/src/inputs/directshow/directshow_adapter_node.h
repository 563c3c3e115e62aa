// "directshow": plays a file or a URL through a filter graph, whose threads fill two queues at the pace of
// its clock. The queues have no bound, and a pull on an empty one fails at once, at the end as before it.
#pragma once

#include <deque>

#include "ulmex/include/input_nodes.h"
#include "ulmex/src/inputs/com_scope.h"
#include "ulmex/src/inputs/directshow/renderers.h"
#include "ulmex/src/inputs/input_node.h"

namespace nalto::ulmex {

class DirectShowAdapterNode final : public Extends<InputNode, IDirectShowAdapterControl> {
 public:
  ~DirectShowAdapterNode() override { ReleaseGraph(); }

  Result AddedToGraph(IMediaGraph* graph, IValueBag* parameters) override;
  Result RemovedFromGraph() override;

  Result ProduceFrame(IMediaFrame** frame) override;
  Result PopAudioFrame(IMediaFrame** frame) { return Pop(audio_queue_, frame); }

  Result Seek(int64_t position) override;
  Result GetCurrentPosition(int64_t* position) override;
  Result GetDuration(int64_t* duration) override;
  Result GetURI(nsIURI**) override { return Result::NotImplemented; }
  Result SetURI(nsIURI* uri) override;
  Result GetErrorText(std::string& text) override;

  // For the renderers, on their threads.
  void PublishAudioFormat(uint32_t sample_rate, uint32_t channels);
  void AddAudioFrame(std::span<const uint8_t> bytes, int64_t milliseconds);
  void AddVideoFrame(std::span<const uint8_t> bytes, uint32_t width, uint32_t height, int64_t milliseconds);

 private:
  using Queue = std::deque<Ref<IMediaFrame>>;

  Ref<AudioPort> MakeAudioPort() override;
  Result Start() override;

  Result BuildGraph();
  void ReleaseGraph();
  void Enqueue(Queue& queue, Ref<IMediaFrame> frame);
  Result Pop(Queue& queue, IMediaFrame** frame);

  std::u16string path_;
  std::string error_text_;
  uint64_t last_video_timestamp_ = 0;

  // These change only while no stream is running.
  std::optional<ComScope> com_;
  Ref<IGraphBuilder> graph_builder_;
  Ref<IMediaControl> media_control_;
  Ref<IMediaSeeking> media_seeking_;
  Ref<DirectShowRenderer> video_renderer_;
  Ref<DirectShowRenderer> audio_renderer_;
  Ref<IValueBag> video_info_;

  std::mutex lock_;  // Guards what follows, and is never held across a call into the graph.
  Ref<IValueBag> audio_info_;
  Queue audio_queue_;
  Queue video_queue_;
};

using DirectShowAudioPort = ForwardingAudioPort<DirectShowAdapterNode, &DirectShowAdapterNode::PopAudioFrame>;

}  // namespace nalto::ulmex
