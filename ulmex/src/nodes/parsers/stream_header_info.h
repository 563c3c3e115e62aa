// What a stored programme's header says, as far as it has arrived. docs/header-format.md has the format.
#pragma once

#include <cstdint>
#include <string>

#include "platform/component/supports.h"

namespace nalto::ulmex {

// Each bit is set once and stays until a reset.
enum HeaderProgressFlags : uint32_t {
  HeaderHasLength = 0x0001,
  HeaderHasAudioUrn = 0x0002,
  HeaderHasVideoUrn = 0x0004,
  HeaderHasExtraField1 = 0x0010,
  HeaderHasExtraField2 = 0x0020,
  HeaderHasFixedPart = 0x0040,
  HeaderHasIndexEntry = 0x0080,
  HeaderHasAllBytes = 0x0100,
  HeaderHasTrailingBytes = 0x1000,
  HeaderRejected = 0x2000,

  // The flags of a sound header that has been read to its end.
  HeaderReadCleanly = 0x01F7,
};

struct IHeaderParserObserver : nsISupports {
  static constexpr InterfaceId<IHeaderParserObserver> Iid{"FFF09EF2-B8C3-4FA7-AEBA-30B0108F93DD"};

  virtual Result OnProgress(uint32_t old_flags, uint32_t new_flags) = 0;
};

// A query fails, and leaves its out values alone, until its part of the header has arrived.
struct IStreamHeaderInfo : nsISupports {
  static constexpr InterfaceId<IStreamHeaderInfo> Iid{"AA72D30F-44A0-40C5-BAA6-445778C1F3FC"};

  virtual Result GetObserver(IHeaderParserObserver** observer) = 0;
  virtual Result SetObserver(IHeaderParserObserver* observer) = 0;
  virtual Result GetProgressFlags(uint32_t* flags) = 0;

  virtual Result GetAudioUrn(std::string& urn) = 0;
  virtual Result GetVideoUrn(std::string& urn) = 0;
  virtual Result GetExtraField1(std::string& text) = 0;
  virtual Result GetExtraField2(std::string& text) = 0;

  virtual Result GetTimeScale(uint32_t* time_scale) = 0;
  virtual Result GetDuration(uint32_t* duration) = 0;
  virtual Result GetRateNumerator(uint32_t* numerator) = 0;
  virtual Result GetRateDenominator(uint32_t* denominator) = 0;
  virtual Result GetFinalWord(uint32_t* word) = 0;

  // The time of the last entry so far.
  virtual Result GetLastIndexValue(uint32_t* time) = 0;
  // The last entry at or before the time, or else the first.
  virtual Result FindIndexEntry(uint32_t time, uint32_t* entry_time, uint32_t* audio_sample,
                                uint32_t* audio_offset, uint32_t* picture, uint32_t* video_offset) = 0;
  // Fails unless an entry has exactly this offset.
  virtual Result FindAudioSample(uint32_t audio_offset, uint32_t* audio_sample) = 0;

  virtual Result Reset() = 0;
};

}  // namespace nalto::ulmex
