// Reads a live stream of the content-delivery service whenever it calls back, undoes the escape coding, and
// pushes the bytes on in pieces of at most "block_size". After an open or a reset, the first byte pushed is
// the first of a frame.
#pragma once

#include "platform/client/delivery/mossbeak.h"
#include "platform/graph/node_base.h"
#include "ulmex/src/framing/esc_stream_reader.h"
#include "ulmex/src/framing/ringbuffer_stream.h"
#include "ulmex/src/nodes/live/throttled_source.h"

namespace nalto::ulmex {

struct ILiveSourceObserver : nsISupports {
  static constexpr InterfaceId<ILiveSourceObserver> Iid{"092A16E8-5DC2-4AB9-A068-381919B377B5"};

  virtual Result OnClosed(uint32_t status) = 0;
  // What is pushed next does not continue what came before.
  virtual Result OnStreamReset() = 0;
};

struct ILiveSourceControl : nsISupports {
  static constexpr InterfaceId<ILiveSourceControl> Iid{"83868951-F6E3-476F-B783-3C1B8FA0988D"};

  // The call succeeds; the status tells the outcome.
  virtual Result Open(uint64_t stream_id, uint32_t* status) = 0;
  virtual Result Close() = 0;
  virtual Result IsOpen(uint16_t* open) = 0;
  virtual Result GetObserver(ILiveSourceObserver** observer) = 0;
  virtual Result SetObserver(ILiveSourceObserver* observer) = 0;
};

class LiveStreamSourceNode final
    : public ImplementsAtomic<NodeBase, OutputPort, ILiveSourceControl, IStreamCallback, IThrottledSource> {
 public:
  bool is_open() const { return stream_; }
  // What the stream was last closed with.
  uint32_t status() const { return status_; }

  // Drops the bytes that are not pushed yet, and skips to the next frame.
  void ResetReader();

  Result AddedToGraph(IMediaGraph* graph, IValueBag* parameters) override;
  Result RemovedFromGraph() override { return Close(); }
  Result GetSource(IValueBag*, ISourcePort** port) override { return OfferOutput(port); }

  Result Open(uint64_t stream_id, uint32_t* status) override;
  Result Close() override;
  Result IsOpen(uint16_t* open) override { return Answer(open, is_open()); }
  Result GetObserver(ILiveSourceObserver** observer) override { return observer_.CopyTo(observer); }
  Result SetObserver(ILiveSourceObserver* observer) override { return Answer(&observer_, observer); }

  Result OnStreamEvent() override;
  Result Throttle(bool throttled) override { return stream_ ? stream_->Suspend(throttled) : Result::Ok; }

 private:
  static constexpr uint32_t DefaultBlockSize = 4096;

  uint32_t ReadBlock();
  void PushDecodedFrames();
  void CloseWithStatus(uint32_t status);

  uint32_t block_size_ = DefaultBlockSize;
  RingbufferStream coded_{LiveBufferGrowStep, LiveBufferMaxSize};
  EscStreamReader reader_{coded_, LiveEscapeCoding};
  uint32_t status_ = MossbeakUndecodable;
  Ref<IMossbeakLiveStream> stream_;
  Ref<IValueBag> stream_info_;
  Ref<ILiveSourceObserver> observer_;
};

}  // namespace nalto::ulmex
