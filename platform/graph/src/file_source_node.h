// "file-source": the bytes of the regular file at "path", in chunks.
#pragma once

#include <cstdio>

#include "platform/component/owned.h"
#include "platform/graph/byte_source.h"
#include "platform/graph/node_base.h"

namespace nalto {

// The node is its own output port, so pulling and seeking through the port share the one position
// of the file.
class FileSourceNode final : public Implements<NodeBase, BasicOutputPort<ISeekableByteSource>> {
 public:
  Result AddedToGraph(IMediaGraph* graph, IValueBag* parameters) override;
  Result RemovedFromGraph() override;
  Result GetSource(IValueBag*, ISourcePort** port) override { return OfferOutput(port); }

  Result ProduceFrame(IMediaFrame** frame) override;
  // The size is the one found when the node was added; a file that grows later does not change it.
  Result GetSize(uint64_t* size) override { return file_ ? Answer(size, size_) : Result::Failure; }
  Result Seek(int64_t offset, uint32_t origin, uint64_t* new_position) override;

 private:
  Owned<std::FILE, std::fclose> file_;
  uint64_t size_ = 0;
};

}  // namespace nalto
