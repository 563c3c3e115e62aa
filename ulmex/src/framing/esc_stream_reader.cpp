/*
 * Undoes the escaping of a stream. Bytes pass unchanged until they match the pattern, which is
 * held back until the byte after it decides: the escape releases it as data, the boundary drops it
 * and ends a resync. matched_ counts the bytes held and replayed_ those already delivered; both
 * outlast a call, so decoding can go on after the source has blocked.
 */
#include "ulmex/src/framing/esc_stream_reader.h"

#include <utility>

#include "ulmex/src/framing/diagnostics.h"

namespace nalto::ulmex {

StreamResult EscStreamReader::decodeByte(uint8_t& value) {
  const std::string_view pattern = coding_.pattern;
  bool examine_current = false;
  if (replayed_ > 0) {
    if (replayed_ < matched_) {
      value = pattern[replayed_++];
      return StreamOk;
    }
    // The byte that broke the match may begin the next one.
    matched_ = replayed_ = 0;
    examine_current = true;
  }

  for (;; examine_current = false) {
    const bool complete = matched_ == pattern.size();
    if (!examine_current) {
      const StreamResult result = source_.readByte(current_);
      if (result == StreamEnd && matched_ > 0 && !complete) {
        // The source ended inside a match: of a held "af", "a" goes out now and "f" is examined as
        // the current byte on the next call.
        --matched_;
        return ReleaseHeldBytes(value);
      }
      TRY(result);
    }

    if (!complete) {
      // Held bytes go out unexamined, and only the current one may start a new match. This relies
      // on a pattern whose first byte does not recur in it, such as "afr".
      if (current_ != static_cast<uint8_t>(pattern[matched_])) return ReleaseHeldBytes(value);
      ++matched_;
    } else if (current_ == coding_.escape) {
      current_ = pattern[--matched_];
      return ReleaseHeldBytes(value);
    } else if (current_ == coding_.boundary) {
      matched_ = 0;
      // No data byte is at hand here; skipToBoundary ignores this result once resyncing_ is false.
      if (std::exchange(resyncing_, false)) return StreamWouldBlock;
    } else {
      return Complain(
          "Malformed input to EscStreamReader. Maybe this stream hasn't passed through EscStreamWriter\n");
    }
  }
}

// The bytes held back and the current one have turned out to be data: delivers the first of them.
StreamResult EscStreamReader::ReleaseHeldBytes(uint8_t& value) {
  value = matched_ == 0 ? current_ : coding_.pattern[replayed_++];
  return StreamOk;
}

StreamResult EscStreamReader::readByte(uint8_t& value) {
  TRY(skipToBoundary());
  return decodeByte(value);
}

StreamResult EscStreamReader::read(uint8_t* buffer, uint32_t& length) {
  const uint32_t wanted = std::exchange(length, 0);
  TRY(skipToBoundary());
  for (; length < wanted; ++length) {
    // Nearly all bytes stand for themselves, and move in runs.
    if (matched_ == 0) length += source_.readBefore(coding_.pattern[0], buffer + length, wanted - length - 1);
    // The run above leaves room for this byte: of 10 wanted, it takes at most 9. On failure,
    // length counts just the bytes delivered.
    TRY(decodeByte(buffer[length]));
  }
  return StreamOk;
}

// If the source blocks first, resyncing_ stays set and the next read goes on skipping.
StreamResult EscStreamReader::resync() {
  matched_ = replayed_ = 0;
  resyncing_ = true;
  return skipToBoundary();
}

StreamResult EscStreamReader::skipToBoundary() {
  while (resyncing_) {
    uint8_t discarded = 0;
    const StreamResult result = decodeByte(discarded);
    if (resyncing_) TRY(result);
  }
  return StreamOk;
}

}  // namespace nalto::ulmex
