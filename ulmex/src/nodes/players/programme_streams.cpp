#include "ulmex/src/nodes/players/programme_streams.h"

#include "ulmex/include/player_errors.h"

namespace nalto::ulmex {
namespace {

// Has the scaler turn picture numbers into milliseconds.
void ApplyPictureRate(IStreamHeaderInfo& header, ITimestampScalerControl& scaler) {
  uint32_t pictures = 0;
  uint32_t seconds = 0;
  header.GetRateNumerator(&pictures);
  header.GetRateDenominator(&seconds);
  const bool fits = seconds <= UINT32_MAX / MillisecondsPerSecond;
  scaler.SetNumerator(fits ? seconds * MillisecondsPerSecond : seconds);
  scaler.SetDenominator(fits ? pictures : pictures / MillisecondsPerSecond);
}

bool Names(IStreamHeaderInfo& header, Result (IStreamHeaderInfo::*query)(std::string&),
           std::string_view urn) {
  std::string named;
  return Succeeded((header.*query)(named)) && named == urn;
}

}  // namespace

SourceCondition CheckSource(StoredStreamSourceNode& source, uint32_t& code) {
  switch (source.CurrentStateId()) {
    case StoredSourceClosedId:
      code = source.status();
      return SourceError;
    case StoredSourceReadingId:
    case StoredSourcePausedId:
      return SourceReady;
    case StoredSourceEndedId:
      return SourceEnded;
    case StoredSourceStalledId:
      source.Retry();
      break;
    case StoredSourceOpeningId:
      break;
  }
  return SourceBusy;
}

HeaderCondition ProgrammeStreams::CheckHeader(uint32_t& code) {
  const auto fail = [&](uint32_t error) {
    code = error;
    return HeaderError;
  };
  const uint32_t old_flags = flags_seen;
  if (old_flags == HeaderReadCleanly) return HeaderComplete;
  header->GetProgressFlags(&flags_seen);
  const uint32_t new_flags = flags_seen & ~old_flags;

  if (new_flags & HeaderHasFixedPart) ApplyPictureRate(*header, *video_scaler);
  if ((new_flags & HeaderHasVideoUrn) && !Names(*header, &IStreamHeaderInfo::GetVideoUrn, video_urn)) {
    return fail(PlayerErrorVideoUrnMismatch);
  }
  if ((new_flags & HeaderHasAudioUrn) && !Names(*header, &IStreamHeaderInfo::GetAudioUrn, audio_urn)) {
    return fail(PlayerErrorAudioUrnMismatch);
  }

  // The burst that completed the header has usually ended its source as well.
  if (flags_seen == HeaderReadCleanly) return HeaderComplete;

  const SourceCondition source = CheckSource(*header_source, code);
  if (source == SourceError) return HeaderError;
  if (source == SourceEnded) return fail(PlayerErrorHeaderIncomplete);
  if (source == SourceReady) burster->Burst();
  return flags_seen & HeaderHasFixedPart ? HeaderComplete : HeaderBusy;
}

StreamConditions ProgrammeStreams::CheckAll() {
  uint32_t code = 0;
  const SourceCondition audio = CheckSource(*audio_source, code);
  if (audio == SourceError) return {.error = code};
  const SourceCondition video = CheckSource(*video_source, code);
  if (video == SourceError) return {.error = code};
  const HeaderCondition progress = CheckHeader(code);
  if (progress == HeaderError) return {.error = code};
  return {.audio = audio, .video = video, .header = progress};
}

bool ProgrammeStreams::IndexReaches(uint64_t time) const {
  uint32_t last_time = 0;
  return Succeeded(header->GetLastIndexValue(&last_time)) &&
         (time <= last_time || flags_seen == HeaderReadCleanly);
}

void ProgrammeStreams::Close() {
  header->SetObserver(nullptr);
  header->Reset();
  flags_seen = 0;
  for (const auto& source : {video_source, audio_source, header_source}) {
    source->SetObserver(nullptr);
    source->Close();
  }
}

}  // namespace nalto::ulmex
