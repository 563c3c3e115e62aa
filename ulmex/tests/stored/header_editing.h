// Reading and changing the fields of a version 3 header that the packer wrote.
#pragma once

#include <string>

#include "platform/testing/clip.h"

namespace nalto::test {

class EditableHeader {
 public:
  static constexpr size_t EntrySize = 20;

  struct Entry {
    uint32_t time, audio_sample, audio_offset, picture, video_offset;
  };

  EditableHeader(std::string bytes, const ProgrammeUrns& urns)
      : bytes_(std::move(bytes)), fixed_(12 + urns.audio.size() + urns.video.size()), index_(fixed_ + 22) {}

  // The last entry at or before the time.
  Entry Find(uint64_t time) const {
    size_t at = index_;
    while (at + EntrySize < bytes_.size() && Get(at + EntrySize) <= time) at += EntrySize;
    return {Get(at), Get(at + 4), Get(at + 8), Get(at + 12), Get(at + 16)};
  }

  EditableHeader& SetPictureRate(uint32_t numerator, uint32_t denominator) {
    return Set(fixed_ + 8, numerator).Set(fixed_ + 12, denominator);
  }

  EditableHeader& DelayAudio(size_t first_entry, uint32_t samples) {
    for (size_t at = index_ + first_entry * EntrySize + 4; at < bytes_.size(); at += EntrySize) {
      Set(at, Get(at) + samples);
    }
    return *this;
  }

  // Makes the index span many blocks, with all that matters in the last.
  EditableHeader& RepeatFirstEntry(size_t count) {
    std::string copies;
    while (count-- > 0) copies += bytes_.substr(index_, EntrySize);
    bytes_.insert(index_, copies);
    return Set(4, bytes_.size());
  }

  EditableHeader& RemoveIndex() {
    bytes_.resize(index_);
    return Set(4, bytes_.size());
  }

  const std::string& bytes() const { return bytes_; }

 private:
  uint32_t Get(size_t at) const {
    uint32_t value = 0;
    for (const uint8_t byte : bytes_.substr(at, 4)) value = value << 8 | byte;
    return value;
  }

  EditableHeader& Set(size_t at, uint32_t value) {
    for (const int shift : {24, 16, 8, 0}) bytes_[at++] = static_cast<char>(value >> shift);
    return *this;
  }

  std::string bytes_;
  size_t fixed_;
  size_t index_;
};

}  // namespace nalto::test
