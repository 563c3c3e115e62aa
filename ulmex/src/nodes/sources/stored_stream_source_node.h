// Gives one stored stream of the content-delivery service to pulls, in raw blocks stamped with their byte
// position. It never blocks and buffers nothing: without data a pull fails, and the state says why. An empty
// frame marks the end. The parameters are "uri" and, optionally, "signature" and "block_size".
#pragma once

#include <optional>
#include <string>

#include "platform/client/delivery/mossbeak.h"
#include "platform/graph/node_base.h"
#include "ulmex/src/nodes/sources/stored_source_control.h"

namespace nalto::ulmex {

class StoredStreamSourceNode final
    : public ImplementsAtomic<NodeBase, OutputPort, IStoredSourceControl, IStreamCallback> {
 public:
  StoredStreamSourceNode();

  StoredSourceStateId CurrentStateId() const;
  uint32_t status() const { return status_; }

  Result AddedToGraph(IMediaGraph* graph, IValueBag* parameters) override;
  Result RemovedFromGraph() override;
  Result GetSource(IValueBag*, ISourcePort** port) override { return OfferOutput(port); }
  Result ProduceFrame(IMediaFrame** frame) override;

  Result Open(uint32_t* status) override;
  Result Close() override;
  Result Retry() override;
  Result Pause() override;
  Result Resume() override;
  Result Seek(uint64_t offset, uint32_t flag) override;
  Result GetState(StoredSourceStateId* state) override { return Answer(state, CurrentStateId()); }
  Result GetStatus(uint32_t* status) override { return Answer(status, status_); }
  Result GetStreamPosition(uint64_t* position) override;
  Result QueryStreamInfo(uint64_t* value) override;
  Result GetObserver(IStoredSourceObserver** observer) override { return observer_.CopyTo(observer); }
  Result SetObserver(IStoredSourceObserver* observer) override { return Answer(&observer_, observer); }

  Result OnStreamEvent() override;

 private:
  // The behaviour lies in these objects, which have no data of their own.
  struct StoredSourceState;
  struct StoredSourceClosed;
  struct StoredSourceOpening;
  struct StoredSourceReading;
  struct StoredSourcePaused;
  struct StoredSourceEnded;
  struct StoredSourceStalled;

  enum class Notify : bool { No, Yes };

  static constexpr uint32_t DefaultBlockSize = 8192;

  template <class State>
  void ChangeStoredSourceState(Notify notify);
  void NotifyObserver();

  void BeginAt(uint64_t position);
  std::optional<uint32_t> PollStream();
  bool StreamHasEnded() const;
  Result MakeFrame(std::string data, IMediaFrame** frame);

  std::string uri_;
  std::optional<std::string> signature_;
  uint32_t block_size_ = DefaultBlockSize;

  const StoredSourceState* state_ = nullptr;
  Ref<IMossbeakStoredStream> stream_;  // Null exactly while closed.
  Ref<IValueBag> stream_info_;
  uint32_t status_ = MossbeakOk;
  uint64_t position_ = 0;
  Ref<IStoredSourceObserver> observer_;
};

}  // namespace nalto::ulmex
