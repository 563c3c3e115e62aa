// The content-delivery service over the store folder: a stored stream is the file <URN>, a live stream the
// file or FIFO live/<id>.
#include <fcntl.h>
#include <sys/stat.h>

#include "platform/client/delivery/src/live_stream.h"
#include "platform/client/delivery/src/stored_stream.h"
#include "platform/component/module.h"
#include "platform/component/runtime.h"

namespace nalto {
namespace {

struct OpenedFile {
  MossbeakStatus status = MossbeakOk;
  int descriptor = -1;
  uint64_t size = 0;
};

enum class Fifo : bool { Refused, Allowed };

// Never waits, not even for a FIFO's writer.
OpenedFile OpenInStore(const std::filesystem::path& name, Fifo fifo) {
  if (Settings().store.empty()) return {MossbeakNotFound};
  const int descriptor =
      open((Settings().store / name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (descriptor < 0) return {errno == ENOENT || errno == ENOTDIR ? MossbeakNotFound : MossbeakUnreadable};

  struct stat file {};
  fstat(descriptor, &file);
  if (S_ISREG(file.st_mode) || (S_ISFIFO(file.st_mode) && fifo == Fifo::Allowed)) {
    return {MossbeakOk, descriptor, static_cast<uint64_t>(file.st_size)};
  }
  close(descriptor);
  return {MossbeakUnreadable};
}

// URNs come from outside, and must not lead out of the store.
bool IsPlainFileName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

class DeliveryService final : public Implements<IMossbeakService> {
 public:
  // A signature vouches for what peers send. The store holds the user's own files, and there are no peers.
  Result OpenStoredStream(std::string_view uri, std::optional<std::string_view>, uint32_t* status,
                          IMossbeakStoredStream** stream) override {
    TRY(Answer(stream, nullptr));
    if (!IsPlainFileName(uri)) return Answer(status, MossbeakBadName);
    const OpenedFile file = OpenInStore(uri, Fifo::Refused);
    if (file.status == MossbeakOk) MakeRef<StoredStream>(file.descriptor, file.size).CopyTo(stream);
    return Answer(status, file.status);
  }

  Result OpenLiveStream(uint64_t id, uint32_t* status, IMossbeakLiveStream** stream) override {
    TRY(Answer(stream, nullptr));
    const OpenedFile file = OpenInStore("live/" + std::to_string(id), Fifo::Allowed);
    if (file.status == MossbeakOk) MakeRef<LiveStream>(file.descriptor).CopyTo(stream);
    return Answer(status, file.status);
  }
};

constexpr ComponentInfo Components[] = {
    {"Content delivery", {}, MossbeakContractId, Construct<DeliveryService>},
};

}  // namespace
}  // namespace nalto

NALTO_MODULE("delivery", nalto::Components)
