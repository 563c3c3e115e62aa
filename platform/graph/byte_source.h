// A source port whose frames are the consecutive chunks of a byte stream; an empty chunk is the end. The node
// "file-source" is one, for the file that its parameter "path" names.
#pragma once

#include "platform/graph/media_graph.h"

namespace nalto {

enum ByteOrigin : uint32_t { FromStart = 0, FromCurrent = 1, FromEnd = 2 };

struct ISeekableByteSource : ISourcePort {
  static constexpr InterfaceId<ISeekableByteSource, ISourcePort> Iid{"95508FF9-286F-4309-BAA8-550275E1179E"};

  virtual Result GetSize(uint64_t* size) = 0;
  virtual Result Seek(int64_t offset, uint32_t origin, uint64_t* new_position) = 0;
};

}  // namespace nalto
