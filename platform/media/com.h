// The part of COM that DirectShow and the Windows Media reader need. Its objects count references and answer
// queries exactly as the platform's do, so the two models share their root, their IDs and their result codes.
#pragma once

#include <cstdint>

#include "platform/component/supports.h"

namespace nalto {

using IUnknown = nsISupports;

// Objects can be created while the calls of the first outnumber those of the second.
Result CoInitialize();
void CoUninitialize();

enum ClassContext : uint32_t { InProcessServer = 1, InProcessHandler = 2 };

Result CoCreateInstance(const Id& class_id, IUnknown* outer, uint32_t contexts, const Id& iid,
                        void** instance);

enum StreamSeekOrigin : uint32_t { StreamSeekSet = 0, StreamSeekCurrent = 1, StreamSeekEnd = 2 };
enum StatFlag : uint32_t { StatFlagDefault = 0, StatFlagNoName = 1 };

inline constexpr uint32_t StorageTypeStream = 2;

struct STATSTG {
  uint32_t type;
  uint64_t size;
};

// The operations with a body are those that a stream which is only read does without.
struct IStream : IUnknown {
  static constexpr InterfaceId<IStream> Iid{"0000000C-0000-0000-C000-000000000046"};

  virtual Result Read(void* buffer, uint32_t count, uint32_t* count_read) = 0;
  virtual Result Write(const void*, uint32_t, uint32_t*) { return Result::NotImplemented; }
  virtual Result Seek(int64_t offset, uint32_t origin, uint64_t* new_position) = 0;
  virtual Result SetSize(uint64_t) { return Result::NotImplemented; }
  virtual Result CopyTo(IStream*, uint64_t, uint64_t*, uint64_t*) { return Result::NotImplemented; }
  virtual Result Commit(uint32_t) { return Result::NotImplemented; }
  virtual Result Revert() { return Result::NotImplemented; }
  virtual Result LockRegion(uint64_t, uint64_t, uint32_t) { return Result::NotImplemented; }
  virtual Result UnlockRegion(uint64_t, uint64_t, uint32_t) { return Result::NotImplemented; }
  virtual Result Stat(STATSTG* statistics, uint32_t flags) = 0;
  virtual Result Clone(IStream**) { return Result::NotImplemented; }
};

}  // namespace nalto
