#include "ulmex/src/nodes/parsers/stream_header_node.h"

#include <algorithm>

namespace nalto::ulmex {
namespace {

constexpr std::string_view Magic = "hdx";
constexpr uint32_t OldestVersion = 1;
constexpr uint32_t NewestVersion = 3;
constexpr uint32_t LastVersionWithExtraFields = 2;

constexpr size_t Short = 2;
constexpr size_t Word = 4;
constexpr size_t PreambleSize = Magic.size() + 1 + Word;
constexpr size_t EntrySize = 5 * Word;
constexpr size_t MaxEntries = 65'535;
// More than the longest texts, the fixed part and a full index take. Nothing beyond is ever read.
constexpr size_t MaxKeptSize = 2 << 20;

constexpr HeaderProgressFlags TextFlags[] = {HeaderHasAudioUrn, HeaderHasVideoUrn, HeaderHasExtraField1,
                                             HeaderHasExtraField2};

}  // namespace

Result StreamHeaderNode::Reset() {
  flags_ = 0;
  received_ = 0;
  std::string().swap(buffer_);
  return Result::Ok;
}

Result StreamHeaderNode::ConsumeFrame(IMediaFrame* frame) {
  const uint32_t old_flags = flags_;
  if (!(flags_ & HeaderRejected)) Consume(DataOf(frame));
  if (observer_ && flags_ != old_flags) Ref(observer_)->OnProgress(old_flags, flags_);
  return Result::Ok;
}

void StreamHeaderNode::Consume(std::string_view bytes) {
  if (flags_ == 0) {
    Append(bytes, PreambleSize);
    if (received_ < PreambleSize) return;
    ParsePreamble();
  }
  if (flags_ & HeaderHasLength) {
    Append(bytes, header_length_);
    if (ParseTexts() && ParseFixedPart() && EntryCount() > 0) {
      flags_ |= HeaderHasIndexEntry;
      if (received_ == header_length_) flags_ |= HeaderHasAllBytes;
    }
  }
  if (!bytes.empty()) flags_ |= HeaderHasTrailingBytes;
}

// Takes bytes off the front until the limit has been received.
void StreamHeaderNode::Append(std::string_view& bytes, size_t limit) {
  const std::string_view taken = bytes.substr(0, limit - received_);
  buffer_ += taken.substr(0, MaxKeptSize - buffer_.size());
  received_ += taken.size();
  bytes.remove_prefix(taken.size());
}

void StreamHeaderNode::ParsePreamble() {
  version_ = Read({Magic.size(), 1});
  header_length_ = std::max<size_t>(Read({Magic.size() + 1, Word}), PreambleSize);
  parsed_ = PreambleSize;
  const bool known = buffer_.starts_with(Magic) && version_ >= OldestVersion && version_ <= NewestVersion;
  flags_ = known ? HeaderHasLength : HeaderRejected;
}

bool StreamHeaderNode::ParseTexts() {
  for (size_t field = 0; field < TextFieldCount; ++field) {
    if (flags_ & TextFlags[field]) continue;
    const bool stored = field < ExtraField1 || version_ <= LastVersionWithExtraFields;
    const Extent length{parsed_, stored ? Short : 0};
    if (length.end() > buffer_.size()) return false;
    const Extent text{length.end(), Read(length)};
    if (text.end() > buffer_.size()) return false;

    texts_[field] = text;
    parsed_ = text.end();
    flags_ |= TextFlags[field];
  }
  return true;
}

bool StreamHeaderNode::ParseFixedPart() {
  if (flags_ & HeaderHasFixedPart) return true;
  size_t end = parsed_;
  for (size_t field = 0; field < FixedFieldCount; ++field) {
    const bool is_short = version_ == OldestVersion && (field == RateNumerator || field == RateDenominator);
    fixed_[field] = {end, is_short ? Short : Word};
    end = fixed_[field].end();
  }
  if (end > buffer_.size()) return false;

  parsed_ = end + Short;  // Two unused bytes come before the index.
  flags_ |= HeaderHasFixedPart;
  return true;
}

Result StreamHeaderNode::GetText(TextField field, std::string& text) const {
  if (!(flags_ & TextFlags[field])) return Result::Failure;
  return Answer(&text, buffer_.substr(texts_[field].start, texts_[field].size));
}

Result StreamHeaderNode::GetFixed(FixedField field, uint32_t* value) const {
  if (!(flags_ & HeaderHasFixedPart)) return Result::Failure;
  return Answer(value, Read(fixed_[field]));
}

Result StreamHeaderNode::GetLastIndexValue(uint32_t* time) {
  if (!(flags_ & HeaderHasIndexEntry)) return Result::Failure;
  return Answer(time, ReadEntry(EntryCount() - 1, Time));
}

Result StreamHeaderNode::FindIndexEntry(uint32_t time, uint32_t* entry_time, uint32_t* audio_sample,
                                        uint32_t* audio_offset, uint32_t* picture, uint32_t* video_offset) {
  if (!(flags_ & HeaderHasIndexEntry)) return Result::Failure;
  const size_t entry = LastEntryUpTo(Time, time);
  TRY(Answer(entry_time, ReadEntry(entry, Time)));
  TRY(Answer(audio_sample, ReadEntry(entry, AudioSample)));
  TRY(Answer(audio_offset, ReadEntry(entry, AudioOffset)));
  TRY(Answer(picture, ReadEntry(entry, Picture)));
  return Answer(video_offset, ReadEntry(entry, VideoOffset));
}

Result StreamHeaderNode::FindAudioSample(uint32_t audio_offset, uint32_t* audio_sample) {
  if (!(flags_ & HeaderHasIndexEntry)) return Result::Failure;
  const size_t entry = LastEntryUpTo(AudioOffset, audio_offset);
  if (ReadEntry(entry, AudioOffset) != audio_offset) return Result::Failure;
  return Answer(audio_sample, ReadEntry(entry, AudioSample));
}

uint32_t StreamHeaderNode::Read(Extent number) const {
  uint32_t value = 0;
  for (const uint8_t byte : std::string_view(buffer_).substr(number.start, number.size)) {
    value = value << 8 | byte;
  }
  return value;
}

size_t StreamHeaderNode::EntryCount() const {
  return buffer_.size() < parsed_ ? 0 : std::min((buffer_.size() - parsed_) / EntrySize, MaxEntries);
}

uint32_t StreamHeaderNode::ReadEntry(size_t entry, EntryField field) const {
  return Read({parsed_ + entry * EntrySize + field * Word, Word});
}

// The last entry whose field is at most the key, or else the first.
size_t StreamHeaderNode::LastEntryUpTo(EntryField field, uint32_t key) const {
  size_t found = 0;
  for (size_t above = EntryCount(); above - found > 1;) {
    const size_t middle = (found + above) / 2;
    (ReadEntry(middle, field) <= key ? found : above) = middle;
  }
  return found;
}

}  // namespace nalto::ulmex
