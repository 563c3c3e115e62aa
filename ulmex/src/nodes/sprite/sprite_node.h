// Lends picture frames to a video producer, and copies those that come back into a sprite of the compositor.
// Streaming threads may hold the node and call AllocateFrame; all else belongs to the main thread.
#pragma once

#include "platform/client/compositor/compositor.h"
#include "platform/graph/node_base.h"
#include "ulmex/include/picture_frame.h"
#include "ulmex/include/sprite.h"

namespace nalto::ulmex {

class SpriteNode final
    : public ImplementsAtomic<NodeBase, InputPort, BasicOutputPort<IAllocatingSource>, ISpriteControl> {
 public:
  Result AddedToGraph(IMediaGraph* graph, IValueBag* parameters) override;
  Result RemovedFromGraph() override;
  Result GetSource(IValueBag*, ISourcePort** port) override { return OfferOutput(port); }
  Result GetSink(IValueBag*, ISinkPort** port) override { return OfferInput(port); }

  Result ConnectSource(ISourcePort* source) override;
  Result ConsumeFrame(IMediaFrame* frame) override;

  Result AllocateFrame(uint32_t flags, uint32_t width, uint32_t height, IMediaFrame** frame) override;

  Result Clear() override;

 private:
  template <class Painter>
  void Paint(const Painter& painter);

  // Set once, when the node is first added to a graph, so that other threads can read it without a lock.
  Ref<IValueBag> stream_info_;
  Ref<ICompositorSprite> sprite_;
  uint32_t width_ = 0;  // Of the last picture.
  uint32_t height_ = 0;
};

}  // namespace nalto::ulmex
