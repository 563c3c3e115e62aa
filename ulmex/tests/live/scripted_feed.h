// Stands in for the network under a live player: it is the content-delivery service, its stream, and the
// maker of "tcp-socket" nodes. Nothing happens until the test makes it happen.
#pragma once

#include <string>

#include "platform/client/delivery/mossbeak.h"
#include "platform/component/managers.h"
#include "platform/graph/node_controls.h"
#include "platform/testing/graph_ends.h"

namespace nalto::test {

// One object plays both parts. A player on the delivery service sets callback_ and reads on
// request; one on a socket sets observer_ and has the bytes pushed to it. Send and Break tell the
// two apart by whether callback_ is set.
class ScriptedFeed final : public Implements<IMossbeakService, IMossbeakLiveStream, nsIFactory, NodeBase,
                                             OutputPort, ITcpSocketControl> {
 public:
  // Must come before a player or source looks for its feed. From then on both lookups lead to this
  // same object.
  void Install() {
    ServiceManager().RegisterService(MossbeakContractId, static_cast<IMossbeakService*>(this));
    ComponentManager().RegisterFactory({}, NODE_CONTRACT("tcp-socket"), this);
  }

  bool is_open() const { return state_ != SocketClosed; }
  bool is_watched() const { return callback_ || observer_; }

  // A stream answers with `then` once the bytes have been read.
  void Send(std::string_view bytes, uint32_t then = MossbeakNoData) {
    if (callback_) {
      // Replaces whatever was left unread, so bytes that a reader did not fetch are lost with the
      // next Send.
      unread = bytes;
      status_ = then;
      // The local reference keeps the callback alive even if it withdraws itself during the call.
      Ref(callback_)->OnStreamEvent();
    } else if (is_open()) {
      // The first bytes complete the connection, so a test needs no separate step for it. With
      // neither a callback nor an open socket, the bytes are dropped.
      if (state_ == SocketConnecting) Become(SocketConnected);
      Push(MakeFrame(std::string(bytes)));
    }
  }

  // A stream fails with the status; a socket closes.
  void Break(uint32_t status) { callback_ ? Send("", status) : Become(SocketClosed); }

  Result OpenStoredStream(std::string_view, std::optional<std::string_view>, uint32_t*,
                          IMossbeakStoredStream**) override {
    return Result::NotImplemented;
  }
  Result OpenLiveStream(uint64_t, uint32_t* status, IMossbeakLiveStream** stream) override {
    // A refused stream is an answer with a status, not a failed call; a refused socket makes
    // Connect itself fail.
    if (refuses) return Answer(status, MossbeakNotFound);
    state_ = SocketConnected;
    Ref(this).CopyTo(stream);
    return Answer(status, MossbeakOk);
  }
  // Gives the data first and the status from Send only with an empty read: for "abcdef" and a
  // limit of 4, the reads are "abcd", "ef" and then nothing with status_.
  Result Read(uint32_t max_bytes, std::string& data, uint32_t* status) override {
    data = unread.substr(0, max_bytes);
    unread.erase(0, max_bytes);
    *status = data.empty() ? status_ : MossbeakOk;
    // Set by tests to make the call itself fail, whatever the data and status say.
    return read_result;
  }
  Result Suspend(bool) override { return Result::Ok; }
  Result SetCallback(IStreamCallback* callback) override { return Answer(&callback_, callback); }
  Result Close() override { return Answer(&state_, SocketClosed); }

  // Hands out this object instead of a new one, so there is one socket state for all nodes
  // created, and tests can watch it directly.
  Result CreateInstance(nsISupports*, const Id& iid, void** node) override {
    return QueryInterface(iid, node);
  }
  Result GetSource(IValueBag*, ISourcePort** port) override { return OfferOutput(port); }
  Result Connect(const char* const*, uint32_t, std::string_view, int32_t) override {
    // Stays at connecting until Send or Break moves it on.
    return refuses ? Result::Failure : Answer(&state_, SocketConnecting);
  }
  Result Write(std::string_view) override { return Result::Ok; }
  Result GetState(SocketState* state) override { return Answer(state, state_); }
  Result SetObserver(ISocketObserver* observer) override { return Answer(&observer_, observer); }

  bool refuses = false;
  Result read_result = Result::Ok;
  std::string unread;

 private:
  void Become(SocketState state) {
    state_ = state;
    // The state is stored first, so an observer that asks for it during the call gets the new one.
    // The local reference allows the observer to detach itself meanwhile.
    if (observer_) Ref(observer_)->OnStateChanged(state);
  }

  SocketState state_ = SocketClosed;
  uint32_t status_ = MossbeakNoData;
  Ref<IStreamCallback> callback_;
  Ref<ISocketObserver> observer_;
};

}  // namespace nalto::test
