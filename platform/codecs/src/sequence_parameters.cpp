#include "platform/codecs/src/sequence_parameters.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

namespace nalto {
namespace {

constexpr int SequenceParameterSet = 7;
constexpr int Baseline = 66;
constexpr int Main = 77;
constexpr int Extended = 88;
constexpr int Cavlc444Intra = 44;
constexpr int ExtendedChromaProfiles[] = {100, 110, 122, 244, 44, 83, 86, 118, 128, 138, 139, 134, 135};
constexpr int IntraWithConstraintSet3[] = {110, 122, 244};
// Where level 1.1 with constraint set 3 means level 1b.
constexpr int ProfilesWithLevelOneB[] = {Baseline, Main, Extended};
constexpr int ExtendedSampleAspect = 255;
constexpr int LevelOneB = 9;

// libavcodec holds no more pictures than this for reordering.
constexpr int MaxDepth = 15;

// The largest decoded picture buffer of each level, in macroblocks.
struct LevelLimit {
  int level_idc;
  int max_dpb_mbs;
};
constexpr LevelLimit LevelLimits[] = {{9, 396},     {10, 396},    {11, 900},    {12, 2376},   {13, 2376},
                                      {20, 2376},   {21, 4752},   {22, 8100},   {30, 8100},   {31, 18000},
                                      {32, 20480},  {40, 32768},  {41, 32768},  {42, 34816},  {50, 110400},
                                      {51, 184320}, {52, 184320}, {60, 696320}, {61, 696320}, {62, 696320}};

// Reads the bits of a unit whose emulation prevention bytes are removed. Reading past the end sets a mark
// instead of failing at once, so that the fields read as a plain sequence.
class BitReader {
 public:
  explicit BitReader(std::string_view escaped) {
    int zeros = 0;
    for (const char byte : escaped) {
      if (zeros >= 2 && byte == 3) {
        zeros = 0;
        continue;
      }
      zeros = byte == 0 ? zeros + 1 : 0;
      bytes_ += byte;
    }
  }

  bool overrun() const { return overrun_; }

  uint32_t Bits(int count) {
    uint32_t value = 0;
    for (int bit = 0; bit < count; ++bit) value = value << 1 | Bit();
    return value;
  }

  bool Flag() { return Bit() != 0; }

  // Unsigned exp-Golomb; large enough for every field that is read.
  uint32_t Ue() {
    int leading_zeros = 0;
    while (!overrun_ && Bit() == 0) ++leading_zeros;
    if (leading_zeros > 31) overrun_ = true;
    if (overrun_) return 0;
    return (uint32_t{1} << leading_zeros) - 1 + Bits(leading_zeros);
  }

  void SkipSe() { Ue(); }

 private:
  uint32_t Bit() {
    if (position_ >= bytes_.size() * 8) {
      overrun_ = true;
      return 0;
    }
    const uint32_t bit = static_cast<uint8_t>(bytes_[position_ / 8]) >> (7 - position_ % 8) & 1;
    ++position_;
    return bit;
  }

  std::string bytes_;
  size_t position_ = 0;
  bool overrun_ = false;
};

bool IsAmong(int value, std::span<const int> values) {
  return std::ranges::find(values, value) != values.end();
}

void SkipScalingLists(BitReader& bits, int count) {
  for (int list = 0; list < count; ++list) {
    if (!bits.Flag()) continue;
    const int size = list < 6 ? 16 : 64;
    int last = 8;
    int next = 8;
    for (int entry = 0; entry < size && next != 0 && !bits.overrun(); ++entry) {
      const uint32_t code = bits.Ue();
      const int delta = code % 2 ? static_cast<int>(code / 2 + 1) : -static_cast<int>(code / 2);
      next = (last + delta + 256) % 256;
      if (next != 0) last = next;
    }
  }
}

void SkipHrdParameters(BitReader& bits) {
  const uint32_t count = bits.Ue() + 1;
  bits.Bits(8);
  for (uint32_t cpb = 0; cpb < count && !bits.overrun(); ++cpb) {
    bits.Ue();
    bits.Ue();
    bits.Flag();
  }
  bits.Bits(20);
}

int MaxDpbFrames(int level_idc, uint64_t frame_mbs) {
  const auto limit = std::ranges::find(LevelLimits, level_idc, &LevelLimit::level_idc);
  if (limit == std::end(LevelLimits)) return MaxDepth;
  return static_cast<int>(std::min<uint64_t>(limit->max_dpb_mbs / frame_mbs, MaxDepth));
}

}  // namespace

std::optional<int> ReorderDepth(std::string_view unit) {
  BitReader bits(unit);
  if ((bits.Bits(8) & 0x1F) != SequenceParameterSet) return std::nullopt;
  const int profile = static_cast<int>(bits.Bits(8));
  const uint32_t constraints = bits.Bits(8);
  const bool constraint_set3 = (constraints & 0x10) != 0;
  const int level_idc = static_cast<int>(bits.Bits(8));
  bits.Ue();  // seq_parameter_set_id
  if (IsAmong(profile, ExtendedChromaProfiles)) {
    const uint32_t chroma_format_idc = bits.Ue();
    if (chroma_format_idc == 3) bits.Flag();
    bits.Ue();
    bits.Ue();
    bits.Flag();
    if (bits.Flag()) SkipScalingLists(bits, chroma_format_idc == 3 ? 12 : 8);
  }
  bits.Ue();  // log2_max_frame_num_minus4
  const uint32_t pic_order_cnt_type = bits.Ue();
  if (pic_order_cnt_type == 0) {
    bits.Ue();
  } else if (pic_order_cnt_type == 1) {
    bits.Flag();
    bits.SkipSe();
    bits.SkipSe();
    const uint32_t cycle = bits.Ue();
    for (uint32_t offset = 0; offset < cycle && !bits.overrun(); ++offset) bits.SkipSe();
  }
  const uint32_t max_num_ref_frames = bits.Ue();
  bits.Flag();
  const uint64_t width_in_mbs = uint64_t{bits.Ue()} + 1;
  const uint64_t height_in_map_units = uint64_t{bits.Ue()} + 1;
  const bool frame_mbs_only = bits.Flag();
  if (!frame_mbs_only) bits.Flag();
  bits.Flag();
  if (bits.Flag()) {
    for (int side = 0; side < 4; ++side) bits.Ue();
  }

  if (bits.Flag()) {
    if (bits.Flag() && bits.Bits(8) == ExtendedSampleAspect) bits.Bits(32);
    if (bits.Flag()) bits.Flag();
    if (bits.Flag()) {
      bits.Bits(4);
      if (bits.Flag()) bits.Bits(24);
    }
    if (bits.Flag()) {
      bits.Ue();
      bits.Ue();
    }
    if (bits.Flag()) {
      bits.Bits(32);
      bits.Bits(32);
      bits.Flag();
    }
    const bool nal_hrd = bits.Flag();
    if (nal_hrd) SkipHrdParameters(bits);
    const bool vcl_hrd = bits.Flag();
    if (vcl_hrd) SkipHrdParameters(bits);
    if (nal_hrd || vcl_hrd) bits.Flag();
    bits.Flag();
    if (bits.Flag()) {
      bits.Flag();
      for (int field = 0; field < 4; ++field) bits.Ue();
      const uint32_t max_num_reorder_frames = bits.Ue();
      if (bits.overrun()) return std::nullopt;
      return static_cast<int>(std::min<uint32_t>(max_num_reorder_frames, MaxDepth));
    }
  }
  if (bits.overrun()) return std::nullopt;

  // The stream does not say, so the depth is the most that it may need. The third type of picture order
  // count allows no order but that of decoding.
  if (pic_order_cnt_type == 2) return 0;
  // Without B-pictures, encoders code pictures in the order in which they are shown.
  if (profile == Baseline || profile == Cavlc444Intra ||
      (constraint_set3 && IsAmong(profile, IntraWithConstraintSet3))) {
    return 0;
  }
  // A picture waits to be shown while later ones are predicted from it, so no more of them wait than the
  // stream keeps for reference; and never more than the level lets a decoder hold.
  const bool level_one_b = level_idc == 11 && constraint_set3 && IsAmong(profile, ProfilesWithLevelOneB);
  const uint64_t frame_mbs = width_in_mbs * height_in_map_units * (frame_mbs_only ? 1 : 2);
  return std::min(static_cast<int>(std::min<uint32_t>(max_num_ref_frames, MaxDepth)),
                  MaxDpbFrames(level_one_b ? LevelOneB : level_idc, frame_mbs));
}

}  // namespace nalto
