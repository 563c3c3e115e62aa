#include "platform/client/delivery/src/live_stream.h"

#include <sys/stat.h>

#include <algorithm>

namespace nalto {
namespace {

using namespace std::chrono_literals;

// A reader takes all that there is, so a large file must not be there all at once, or the loop stands still.
constexpr size_t MaxBytesPerTurn = 256 * 1024;

// Nothing announces that a file has grown, or that a FIFO has a writer again.
constexpr auto EndCheckInterval = 50ms;

}  // namespace

Result LiveStream::Close() {
  end_timer_.Stop();
  watcher_.reset();
  return FileStream::Close();
}

Result LiveStream::Read(uint32_t max_bytes, std::string& data, uint32_t* status) {
  data.clear();
  if (!is_open()) return Result::NotAvailable;
  if (max_bytes == 0) return Result::InvalidArgument;
  const MossbeakStatus outcome = ReadNext(max_bytes, data);
  read_this_turn_ = outcome == MossbeakOk ? read_this_turn_ + data.size() : 0;
  return Answer(status, outcome);
}

// When it has no data, it also arranges the next callback.
MossbeakStatus LiveStream::ReadNext(uint32_t max_bytes, std::string& data) {
  if (is_suspended()) return MossbeakNoData;
  if (read_this_turn_ == MaxBytesPerTurn) {
    CallBackSoon();
    return MossbeakNoData;
  }
  const int error = ReadFile(std::min<size_t>(max_bytes, MaxBytesPerTurn - read_this_turn_), data);
  if (!data.empty()) return MossbeakOk;
  if (error != 0) return error == EAGAIN && WaitUntilReadable() ? MossbeakNoData : MossbeakUnreadable;
  end_timer_.Start(EndCheckInterval);
  return RewindIfCutShort() ? MossbeakStreamReset : MossbeakNoData;
}

bool LiveStream::RewindIfCutShort() {
  struct stat file {};
  return fstat(descriptor(), &file) == 0 && file.st_size < lseek(descriptor(), 0, SEEK_CUR) &&
         lseek(descriptor(), 0, SEEK_SET) == 0;
}

bool LiveStream::WaitUntilReadable() {
  if (!watcher_) {
    watcher_.emplace(descriptor(), [this](DescriptorWatcher::Events) {
      watcher_->Watch({});
      CallBackSoon();
    });
  }
  return Succeeded(watcher_->Watch({.readable = true}));
}

}  // namespace nalto
