// "tcp-socket": a TLS connection whose output pushes the bytes that arrive. The observer and the sink are
// called from the event loop only, and may close, reconnect or release the node.
#include <optional>

#include "platform/component/event_loop.h"
#include "platform/component/module.h"
#include "platform/graph/frame_base.h"
#include "platform/graph/node_base.h"
#include "platform/graph/node_controls.h"
#include "platform/graph/socket/src/tls_connection.h"

namespace nalto {
namespace {

using namespace std::chrono_literals;
using Outcome = TlsConnection::Outcome;

// Connecting is brief and goes through several descriptors, so it is polled.
constexpr auto ConnectingInterval = 2ms;

// A fast sender must leave the event loop time for other work.
constexpr int PiecesPerTurn = 16;

class TcpSocketNode final : public Implements<NodeBase, OutputPort, ITcpSocketControl> {
 public:
  Result RemovedFromGraph() override {
    observer_ = nullptr;
    return Close();
  }
  Result GetSource(IValueBag*, ISourcePort** port) override { return OfferOutput(port); }

  Result Connect(const char* const* types, uint32_t type_count, std::string_view host,
                 int32_t port) override {
    if (state_ != SocketClosed) return Result::AlreadyInitialized;
    if (type_count != 1 || !types || std::string_view(types[0]) != "ssl") return Result::NotImplemented;
    if (port < 1 || port > UINT16_MAX) return Result::InvalidArgument;
    connection_ = TlsConnection::Open(host, port);
    if (!connection_) return Result::InvalidArgument;
    state_ = SocketConnecting;
    timer_.Start(0ms);
    return Result::Ok;
  }

  Result Close() override {
    ++close_count_;
    state_ = SocketClosed;
    timer_.Stop();
    watcher_.reset();
    connection_ = nullptr;
    unsent_.clear();
    return Result::Ok;
  }

  Result Write(std::string_view bytes) override {
    if (state_ != SocketConnected) return Result::NotAvailable;
    unsent_ += bytes;
    return Watch();
  }

  Result GetState(SocketState* state) override { return Answer(state, state_); }
  Result SetObserver(ISocketObserver* observer) override { return Answer(&observer_, observer); }

 private:
  void Advance() {
    const Ref keep_alive(this);
    const Outcome outcome = state_ == SocketConnecting ? Establish() : Exchange();
    if (outcome != Outcome::Closed) return;

    // The work that the last bytes have set off comes first, or a player would hear of the end of a short
    // stream before it had begun to play it.
    Post([this, keep_alive, close_count = close_count_] {
      if (close_count != close_count_) return;
      Close();
      Notify();
    });
  }

  Outcome Establish() {
    const Outcome outcome = connection_->Establish();
    if (outcome == Outcome::Later) timer_.Start(ConnectingInterval);
    if (outcome != Outcome::Done) return outcome;

    watcher_.emplace(connection_->Descriptor(), [this](DescriptorWatcher::Events) { Advance(); });
    if (Failed(Watch())) return Outcome::Closed;
    state_ = SocketConnected;
    // The handshake may have read the first bytes already.
    timer_.Start(0ms);
    Notify();
    return outcome;
  }

  Outcome Exchange() {
    if (!unsent_.empty()) {
      // What a peer sent before it hung up is still read; the reading then finds the end.
      if (connection_->Send(unsent_) == Outcome::Closed) unsent_.clear();
      Watch();
    }
    for (int piece = 0; piece < PiecesPerTurn; ++piece) {
      std::string bytes;
      if (const Outcome outcome = connection_->Receive(bytes); outcome != Outcome::Done) return outcome;
      Push(MakeRef<ByteFrame<>>(std::move(bytes), 0, stream_info_));
      if (state_ != SocketConnected) return Outcome::Done;
    }
    // The rest may lie in the TLS library, where the watcher cannot see it.
    timer_.Start(0ms);
    return Outcome::Later;
  }

  Result Watch() { return watcher_->Watch({.readable = true, .writable = !unsent_.empty()}); }

  void Notify() {
    if (observer_) Ref(observer_)->OnStateChanged(state_);
  }

  const Ref<IValueBag> stream_info_ = MakeBag({{u"type", "raw"}});
  Ref<ISocketObserver> observer_;
  SocketState state_ = SocketClosed;
  uint32_t close_count_ = 0;
  std::string unsent_;
  std::unique_ptr<TlsConnection> connection_;
  std::optional<DescriptorWatcher> watcher_;
  LoopTimer timer_{[this] { Advance(); }};
};

constexpr ComponentInfo Components[] = {
    {"TCP socket", {}, NODE_CONTRACT("tcp-socket"), Construct<TcpSocketNode>}};

}  // namespace
}  // namespace nalto

NALTO_MODULE("socket", nalto::Components)
