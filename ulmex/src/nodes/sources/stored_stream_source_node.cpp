#include "ulmex/src/nodes/sources/stored_stream_source_node.h"

#include "ulmex/include/wiring.h"
#include "ulmex/src/framing/media_frame.h"

namespace nalto::ulmex {
namespace {

using Node = StoredStreamSourceNode;

bool MeansNoDataYet(uint32_t status) { return status == MossbeakNoData || status == MossbeakPending; }

}  // namespace

// What an open source does unless its state says otherwise.
struct Node::StoredSourceState {
  virtual StoredSourceStateId GetId() const = 0;
  virtual void Enter(Node& node, Notify notify) const {
    if (notify == Notify::Yes) node.NotifyObserver();
  }
  virtual uint32_t Open(Node&) const { return MossbeakAlreadyOpen; }
  virtual Result Produce(Node&, IMediaFrame** frame) const { return NoneAvailable(frame); }
  virtual Result Retry(Node&) const { return Result::Failure; }
  virtual Result Seek(Node& node, uint64_t offset, uint32_t flag) const {
    const Ref<IMossbeakStoredStream> stream = node.stream_;
    stream->Seek(offset, flag);
    stream->GetPosition(&offset);
    // A service that calls back at once may have closed the node with an error.
    if (!node.stream_) return Result::Failure;
    node.BeginAt(offset);
    return Result::Ok;
  }
  virtual Result Pause(Node&) const { return Result::Failure; }
  virtual Result Resume(Node&) const { return Result::Failure; }
  virtual void OnStreamEvent(Node& node) const { node.PollStream(); }
};

struct Node::StoredSourceClosed final : StoredSourceState {
  StoredSourceStateId GetId() const override { return StoredSourceClosedId; }

  void Enter(Node& node, Notify notify) const override {
    if (const Ref<IMossbeakStoredStream> stream = std::move(node.stream_)) {
      stream->SetCallback(nullptr);
      stream->Close();
    }
    StoredSourceState::Enter(node, notify);
  }

  uint32_t Open(Node& node) const override {
    const auto service = GetService<IMossbeakService>(MossbeakContractId);
    if (!service) return MossbeakNoService;
    uint32_t status = MossbeakOk;
    service->OpenStoredStream(node.uri_, node.signature_, &status, node.stream_.Out());
    if (node.stream_) {
      node.stream_->SetCallback(&node);
      node.BeginAt(0);
    }
    return status;
  }

  Result Seek(Node&, uint64_t, uint32_t) const override { return Result::Failure; }
  void OnStreamEvent(Node&) const override {}
};

struct Node::StoredSourceOpening final : StoredSourceState {
  StoredSourceStateId GetId() const override { return StoredSourceOpeningId; }
  void Enter(Node& node, Notify) const override { OnStreamEvent(node); }

  void OnStreamEvent(Node& node) const override {
    const std::optional<uint32_t> available = node.PollStream();
    if (!available) return;
    if (*available > 0) {
      node.ChangeStoredSourceState<StoredSourceReading>(Notify::Yes);
    } else if (node.StreamHasEnded()) {
      node.ChangeStoredSourceState<StoredSourceEnded>(Notify::Yes);
    }
  }
};

struct Node::StoredSourceReading final : StoredSourceState {
  StoredSourceStateId GetId() const override { return StoredSourceReadingId; }

  Result Produce(Node& node, IMediaFrame** frame) const override {
    std::string data;
    const Result result = Ref(node.stream_)->Read(node.block_size_, data, &node.status_);
    if (!data.empty()) return node.MakeFrame(std::move(data), frame);

    if (!node.stream_ || Failed(result) || !MeansNoDataYet(node.status_)) {
      node.ChangeStoredSourceState<StoredSourceClosed>(Notify::Yes);
    } else if (node.StreamHasEnded()) {
      node.ChangeStoredSourceState<StoredSourceEnded>(Notify::Yes);
      return node.MakeFrame({}, frame);
    } else {
      node.ChangeStoredSourceState<StoredSourceStalled>(Notify::Yes);
    }
    return NoneAvailable(frame);
  }

  Result Pause(Node& node) const override {
    node.ChangeStoredSourceState<StoredSourcePaused>(Notify::No);
    return Result::Ok;
  }
};

struct Node::StoredSourcePaused final : StoredSourceState {
  StoredSourceStateId GetId() const override { return StoredSourcePausedId; }
  void Enter(Node& node, Notify) const override { Ref(node.stream_)->Suspend(true); }

  // A stream that stayed suspended would never deliver from its new position.
  Result Seek(Node& node, uint64_t offset, uint32_t flag) const override {
    TRY(Unsuspend(node));
    return StoredSourceState::Seek(node, offset, flag);
  }

  Result Resume(Node& node) const override {
    TRY(Unsuspend(node));
    node.ChangeStoredSourceState<StoredSourceReading>(Notify::Yes);
    return Result::Ok;
  }

  static Result Unsuspend(Node& node) {
    Ref(node.stream_)->Suspend(false);
    return node.stream_ ? Result::Ok : Result::Failure;
  }
};

struct Node::StoredSourceEnded final : StoredSourceState {
  StoredSourceStateId GetId() const override { return StoredSourceEndedId; }
};

struct Node::StoredSourceStalled final : StoredSourceState {
  StoredSourceStateId GetId() const override { return StoredSourceStalledId; }

  Result Retry(Node& node) const override {
    node.ChangeStoredSourceState<StoredSourceOpening>(Notify::No);
    return Result::Ok;
  }
};

template <class State>
void Node::ChangeStoredSourceState(Notify notify) {
  static constexpr State Instance{};
  state_ = &Instance;
  state_->Enter(*this, notify);
}

Node::StoredStreamSourceNode() { ChangeStoredSourceState<StoredSourceClosed>(Notify::No); }

StoredSourceStateId Node::CurrentStateId() const { return state_->GetId(); }

Result Node::AddedToGraph(IMediaGraph*, IValueBag* parameters) {
  const auto uri = Lookup<std::string>(parameters, u"uri");
  if (!uri) return Result::Failure;
  uri_ = *uri;
  signature_ = Lookup<std::string>(parameters, u"signature");
  block_size_ = Lookup<uint32_t>(parameters, u"block_size").value_or(DefaultBlockSize);
  return Close();
}

Result Node::RemovedFromGraph() {
  if (stream_) ChangeStoredSourceState<StoredSourceClosed>(Notify::Yes);
  return Result::Ok;
}

Result Node::ProduceFrame(IMediaFrame** frame) { return state_->Produce(*this, frame); }
Result Node::Open(uint32_t* status) { return Answer(status, state_->Open(*this)); }
Result Node::Retry() { return state_->Retry(*this); }
Result Node::Pause() { return state_->Pause(*this); }
Result Node::Resume() { return state_->Resume(*this); }
Result Node::Seek(uint64_t offset, uint32_t flag) { return state_->Seek(*this, offset, flag); }

Result Node::Close() {
  ChangeStoredSourceState<StoredSourceClosed>(Notify::No);
  return Result::Ok;
}

Result Node::GetStreamPosition(uint64_t* position) {
  return stream_ ? stream_->GetPosition(position) : Result::Failure;
}

Result Node::QueryStreamInfo(uint64_t* value) { return stream_ ? stream_->GetSize(value) : Result::Failure; }

Result Node::OnStreamEvent() {
  // Closing the stream takes its reference to this node away.
  const Ref<Node> keep_alive(this);
  state_->OnStreamEvent(*this);
  return Result::Ok;
}

void Node::NotifyObserver() {
  if (observer_) Ref(observer_)->OnStateChanged(CurrentStateId(), status_);
}

// The new stream information tells the nodes downstream that the data does not continue what came before.
void Node::BeginAt(uint64_t position) {
  position_ = position;
  stream_info_ = MakeTypeBag("raw");
  ChangeStoredSourceState<StoredSourceOpening>(Notify::No);
}

// The number of bytes available. A stream that has failed gives none, and is closed.
std::optional<uint32_t> Node::PollStream() {
  uint32_t available = 0;
  if (Succeeded(stream_->Poll(&available, &status_)) && (status_ == MossbeakOk || MeansNoDataYet(status_))) {
    return available;
  }
  ChangeStoredSourceState<StoredSourceClosed>(Notify::Yes);
  return std::nullopt;
}

bool Node::StreamHasEnded() const {
  bool ended = false;
  stream_->IsEnded(&ended);
  return ended;
}

Result Node::MakeFrame(std::string data, IMediaFrame** frame) try {
  const size_t size = data.size();
  TRY(MakeRef<MediaFrame>(std::move(data), position_, stream_info_).CopyTo(frame));
  position_ += size;
  return Result::Ok;
} catch (const std::bad_alloc&) {
  return Result::OutOfMemory;
}

}  // namespace nalto::ulmex
