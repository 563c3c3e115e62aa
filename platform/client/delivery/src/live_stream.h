// A file or FIFO as a live stream. It never ends: at the end of its file it waits for more, or for another
// writer, and a file that has been cut short starts again with a reset.
#pragma once

#include "platform/client/delivery/src/file_stream.h"

namespace nalto {

class LiveStream final : public FileStream<IMossbeakLiveStream> {
 public:
  using FileStream::FileStream;

  Result Close() override;
  Result Read(uint32_t max_bytes, std::string& data, uint32_t* status) override;

 private:
  MossbeakStatus ReadNext(uint32_t max_bytes, std::string& data);
  bool RewindIfCutShort();
  bool WaitUntilReadable();

  size_t read_this_turn_ = 0;
  std::optional<DescriptorWatcher> watcher_;
  LoopTimer end_timer_{[this] { CallBackSoon(); }};
};

}  // namespace nalto
