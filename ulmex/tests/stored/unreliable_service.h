// A content-delivery service over the store folder that stalls and fails when a test says so.
#pragma once

#include <map>
#include <vector>

#include "platform/client/delivery/mossbeak.h"
#include "platform/component/implements.h"
#include "platform/component/runtime.h"
#include "platform/testing/files.h"

namespace nalto::test {

// Holds the whole file and pretends that only part of it has come. position_ <= arrived_ <=
// bytes_.size() holds throughout; Available() subtracts the first two unsigned values and would
// wrap around if it did not.
class UnreliableStream final : public Implements<IMossbeakStoredStream> {
 public:
  // A stream that trickles has nothing after an open or a seek until Deliver brings it.
  UnreliableStream(std::string bytes, bool trickles, uint32_t failure)
      : bytes_(std::move(bytes)), trickles_(trickles), failure_(failure) {
    MoveTo(0);
  }

  // Does nothing while suspended or once all bytes are there, and such a delivery is not made up
  // later. Otherwise the count is cut to what is left: with 4 of 6 bytes arrived, 333 brings 2.
  void Deliver(size_t count) {
    if (suspended_ || arrived_ == bytes_.size()) return;
    arrived_ = std::min(bytes_.size(), arrived_ + count);
    CallBack();
  }

  void Fail(uint32_t status) {
    failure_ = status;
    CallBack();
  }

  // Close alone is not enough: the reader must also have taken back its callback, which the stream
  // would otherwise keep a reference to.
  bool closed() const { return closed_ && !callback_; }
  bool suspended() const { return suspended_; }

  Result Close() override { return Answer(&closed_, true); }
  // The status is taken before the position moves, so a read that empties the stream still says
  // MossbeakOk and the next one says MossbeakNoData. The end looks the same as a stall here;
  // IsEnded tells them apart.
  Result Read(uint32_t max_bytes, std::string& data, uint32_t* status) override {
    *status = Status();
    data = bytes_.substr(position_, std::min<size_t>(max_bytes, Available()));
    position_ += data.size();
    return Result::Ok;
  }
  Result Poll(uint32_t* available, uint32_t* status) override {
    *status = Status();
    return Answer(available, Available());
  }
  Result Seek(uint64_t offset, uint32_t) override {
    MoveTo(offset);
    return Result::Ok;
  }
  Result GetPosition(uint64_t* position) override { return Answer(position, position_); }
  Result GetSize(uint64_t* size) override { return Answer(size, bytes_.size()); }
  Result IsEnded(bool* ended) override { return Answer(ended, position_ == bytes_.size()); }
  Result SetCallback(IStreamCallback* callback) override { return Answer(&callback_, callback); }
  Result Suspend(bool suspended) override { return Answer(&suspended_, suspended); }

 private:
  // An offset past the end is cut to the size. For a trickling stream arrived_ falls back to the
  // new position, so bytes that had already come must be delivered again after a seek.
  void MoveTo(uint64_t offset) {
    position_ = std::min<uint64_t>(offset, bytes_.size());
    arrived_ = trickles_ ? position_ : bytes_.size();
  }
  // A failure or a suspension hides bytes that have arrived, without losing them.
  size_t Available() const { return failure_ || suspended_ ? 0 : arrived_ - position_; }
  uint32_t Status() const { return failure_ ? failure_ : Available() > 0 ? MossbeakOk : MossbeakNoData; }
  void CallBack() {
    // The temporary reference keeps the callback alive during the call, even if the callee clears
    // callback_.
    if (callback_) Ref(callback_)->OnStreamEvent();
  }

  const std::string bytes_;
  const bool trickles_;
  uint32_t failure_;
  size_t position_ = 0;
  size_t arrived_ = 0;
  bool suspended_ = false;
  bool closed_ = false;
  Ref<IStreamCallback> callback_;
};

class UnreliableService final : public Implements<IMossbeakService> {
 public:
  // Opening always succeeds; a failure set for the URN shows on the stream afterwards. Opening a
  // URN again replaces its entry, so Deliver and AllClosed no longer reach the earlier stream.
  Result OpenStoredStream(std::string_view uri, std::optional<std::string_view> signature, uint32_t* status,
                          IMossbeakStoredStream** stream) override {
    const std::string urn(uri);
    ++open_count;
    signatures[urn] = signature;
    *status = MossbeakOk;
    streams[urn] =
        MakeRef<UnreliableStream>(ReadFile(Settings().store / urn), trickles, failure_on_open[urn]);
    return streams[urn].CopyTo(stream);
  }
  Result OpenLiveStream(uint64_t, uint32_t*, IMossbeakLiveStream**) override {
    return Result::NotImplemented;
  }

  void Deliver(size_t count) {
    for (const auto& [urn, stream] : streams) stream->Deliver(count);
  }

  // Looks at the last stream of each URN, and is also true if none was opened.
  bool AllClosed() const {
    return std::ranges::all_of(streams, [](const auto& entry) { return entry.second->closed(); });
  }

  // Read when a stream is opened; a change does not affect streams already open.
  bool trickles = false;
  // The status with which a stream fails from its first poll on.
  std::map<std::string, uint32_t> failure_on_open;

  // What was last opened under each URN.
  std::map<std::string, Ref<UnreliableStream>> streams;
  std::map<std::string, std::optional<std::string>> signatures;
  // Counts repeated opens of one URN too, which the maps do not show.
  int open_count = 0;
};

}  // namespace nalto::test
