/*
 * Implements handles as pointers to a pointer to a block, so that GetMediaSampleDescription can
 * swap the block for one that fits while the caller's handle stays valid.
 */
#include <cstring>
#include <utility>

#include "platform/media/src/quicktime/movie.h"
#include "platform/media/src/reader/picture_painter.h"

namespace nalto {

Handle NewHandle(size_t size) { return new char*(new char[size]()); }

// Both pointers are read before anything is freed. Locals are destroyed in reverse order, so the
// block goes before the pointer to it.
void DisposeHandle(Handle handle) {
  const std::unique_ptr<char*> pointer(handle);
  const std::unique_ptr<char[]> block(*handle);
}

OSStatus GetMediaSampleDescription(Media media, int32_t index, Handle description) {
  if (media->type != VideoMediaType || index != 1) return ParamErr;
  const media::PicturePainter painter(*media->stream);
  // The description stores its sides as 16-bit integers, in which 32768 would turn negative.
  if (painter.width() > INT16_MAX || painter.height() > INT16_MAX) return CodecErr;
  const ImageDescription image{static_cast<int16_t>(painter.width()), static_cast<int16_t>(painter.height()),
                               media};
  const std::unique_ptr<char[]> former(std::exchange(*description, new char[sizeof image]));
  std::memcpy(*description, &image, sizeof image);
  return NoErr;
}

}  // namespace nalto
