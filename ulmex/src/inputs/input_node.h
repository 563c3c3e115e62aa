// What the three input nodes share: the choice of port, the picture allocator and the writing of pictures. A
// node is its own video port and its own input; its audio port is an object apart, which may outlive it.
#pragma once

#include <functional>
#include <mutex>
#include <span>

#include "platform/graph/node_base.h"
#include "ulmex/include/picture_frame.h"

namespace nalto::ulmex {

// An output that accepts any number of sinks, and keeps none.
class PulledPort : public ISourcePort {
 public:
  Result ConnectSink(ISinkPort*) override { return Result::Ok; }
  Result DisconnectSink(ISinkPort*) override { return Result::Ok; }
};

class AudioPort : public Implements<PulledPort> {
 public:
  // The node is going. Every later pull fails.
  virtual void Detach() = 0;
};

// An audio port that leaves the work to a method of its node.
template <class Node, Result (Node::*Produce)(IMediaFrame**)>
class ForwardingAudioPort final : public AudioPort {
 public:
  explicit ForwardingAudioPort(Node* node) : node_(node) {}

  Result ProduceFrame(IMediaFrame** frame) override {
    return node_ ? (node_->*Produce)(frame) : NoneAvailable(frame);
  }
  void Detach() override { node_ = nullptr; }

 private:
  Node* node_;
};

class InputNode : public Implements<NodeBase, OutputPort, InputPort> {
 public:
  Result GetSource(IValueBag* port_parameters, ISourcePort** port) final;
  Result GetSink(IValueBag*, ISinkPort** port) final { return Ref<ISinkPort>(this).CopyTo(port); }

  // An allocator stays held even if the node then fails to start.
  Result ConnectSource(ISourcePort* source) final;
  Result DisconnectSource(ISourcePort* source) final;

 protected:
  // Writes the row of that number, counted from the top: BytesPerPixel bytes for each pixel.
  using RowWriter = std::function<void(uint32_t number, uint8_t* row)>;

  ~InputNode() override;

  virtual Ref<AudioPort> MakeAudioPort() = 0;

  // Called when an allocator has been connected.
  virtual Result Start() = 0;

  // For a source that is no allocator.
  virtual Result ConnectPlainSource(ISourcePort*) { return Result::Failure; }
  virtual void DisconnectPlainSource() {}

  bool has_allocator() const { return allocator_; }

  // Both may be called on any thread, and give null if the allocator lends no picture that can be written.
  Ref<IMediaFrame> WritePicture(uint32_t width, uint32_t height, uint64_t timestamp, IValueBag* info,
                                const RowWriter& write_row);
  // Rows that the bytes do not hold are left black.
  Ref<IMediaFrame> CopyBottomUpPicture(uint32_t width, uint32_t height, uint64_t timestamp, IValueBag* info,
                                       std::span<const uint8_t> bytes);

 private:
  Ref<AudioPort> audio_port_;

  // Guards `allocator_`, which only the graph's thread changes; that thread may read it without.
  std::mutex allocator_lock_;
  Ref<IAllocatingSource> allocator_;
};

}  // namespace nalto::ulmex
