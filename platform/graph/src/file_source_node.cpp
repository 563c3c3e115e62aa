/*
 * Reads a regular file in chunks of up to 32 KiB, each pull going on from where the last read or
 * Seek left the file. AddedToGraph has to open it first; until then, and after RemovedFromGraph,
 * pulls and seeks fail.
 */
#include "platform/graph/src/file_source_node.h"

#include <cerrno>
#include <filesystem>

#include "platform/graph/frame_base.h"

namespace nalto {
namespace {

constexpr size_t ChunkSize = 32 * 1024;

// Seek hands its origin to fseeko unchanged, which is right only while these values agree.
static_assert(FromStart == SEEK_SET && FromCurrent == SEEK_CUR && FromEnd == SEEK_END);

}  // namespace

Result FileSourceNode::AddedToGraph(IMediaGraph*, IValueBag* parameters) {
  const std::optional<std::string> path = Lookup<std::string>(parameters, u"path");
  if (!path) return Result::Failure;
  // Only a regular file has a size, which also keeps out a pipe that would never open.
  std::error_code error;
  size_ = std::filesystem::file_size(*path, error);
  if (error) return ResultFromErrno(error.value());
  file_.reset(std::fopen(path->c_str(), "rbe"));
  return file_ ? Result::Ok : ResultFromErrno(errno);
}

Result FileSourceNode::RemovedFromGraph() {
  file_.reset();
  return Result::Ok;
}

Result FileSourceNode::ProduceFrame(IMediaFrame** frame) {
  if (!file_) return NoneAvailable(frame);
  std::string chunk(ChunkSize, '\0');
  chunk.resize(std::fread(chunk.data(), 1, chunk.size(), file_.get()));
  // At the end of the file the pull succeeds with an empty frame; only a read error that yields no
  // bytes makes it fail.
  if (chunk.empty() && std::ferror(file_.get())) return NoneAvailable(frame);
  return MakeRef<ByteFrame<>>(std::move(chunk)).CopyTo(frame);
}

Result FileSourceNode::Seek(int64_t offset, uint32_t origin, uint64_t* new_position) {
  if (!file_) return Result::Failure;
  if (origin > FromEnd || fseeko(file_.get(), offset, static_cast<int>(origin)) != 0) {
    return Result::InvalidArgument;
  }
  return Answer(new_position, ftello(file_.get()));
}

}  // namespace nalto
