// What stored and live streams share: an open file of the store, the callback, and suspension.
#pragma once

#include <unistd.h>

#include <cerrno>

#include "platform/client/delivery/mossbeak.h"
#include "platform/component/event_loop.h"
#include "platform/component/implements.h"

namespace nalto {

template <class Interface>
class FileStream : public Implements<Interface> {
 public:
  // Takes the descriptor over.
  explicit FileStream(int descriptor) : descriptor_(descriptor) {}
  ~FileStream() override { FileStream::Close(); }

  Result Close() override {
    callback_ = nullptr;
    if (is_open()) close(std::exchange(descriptor_, -1));
    return Result::Ok;
  }

  Result SetCallback(IStreamCallback* callback) final {
    callback_ = callback;
    if (callback) CallBackSoon();
    return Result::Ok;
  }

  Result Suspend(bool suspended) final {
    if (std::exchange(suspended_, suspended) && !suspended) CallBackSoon();
    return Result::Ok;
  }

 protected:
  bool is_open() const { return descriptor_ >= 0; }
  bool is_suspended() const { return suspended_; }
  int descriptor() const { return descriptor_; }

  // The error number, or 0. No data and no error means the end of the file.
  int ReadFile(size_t max_bytes, std::string& data) const {
    data.resize(max_bytes);
    const ssize_t count = TEMP_FAILURE_RETRY(read(descriptor_, data.data(), max_bytes));
    const int error = count < 0 ? errno : 0;
    data.resize(count < 0 ? 0 : count);
    return error;
  }

  void CallBackSoon() {
    Post([self = Ref(this)] {
      if (self->callback_) Ref(self->callback_)->OnStreamEvent();
    });
  }

 private:
  int descriptor_;
  bool suspended_ = false;
  Ref<IStreamCallback> callback_;
};

}  // namespace nalto
