// Tells passing damage, which a decoder hides, from a stream that cannot be decoded.
#pragma once

namespace nalto {

class Concealment {
 public:
  // Counts a frame that could not be decoded, and says whether playback should go on regardless.
  bool Tolerates() {
    if (failures_in_a_row_ == MaxFailuresInARow) return false;
    ++failures_in_a_row_;
    return true;
  }

  void Recover() { failures_in_a_row_ = 0; }

 private:
  static constexpr int MaxFailuresInARow = 3;

  int failures_in_a_row_ = 0;
};

}  // namespace nalto
