// The three stored streams of a programme with the nodes that read its header, and the checks that the AV
// player's polls make on them.
#pragma once

#include <optional>
#include <string>

#include "platform/graph/node_controls.h"
#include "ulmex/src/nodes/parsers/stream_header_node.h"
#include "ulmex/src/nodes/sources/stored_stream_source_node.h"

namespace nalto::ulmex {

inline constexpr uint32_t MillisecondsPerSecond = 1000;

enum SourceCondition { SourceBusy, SourceError, SourceEnded, SourceReady };

// HeaderComplete does not wait for the whole index.
enum HeaderCondition { HeaderBusy, HeaderComplete, HeaderError };

// Retries a source that has stalled. The code is set along with SourceError.
SourceCondition CheckSource(StoredStreamSourceNode& source, uint32_t& code);

// What all three checks found.
struct StreamConditions {
  bool Either(SourceCondition condition) const { return audio == condition || video == condition; }
  bool AllReady() const { return audio == SourceReady && video == SourceReady && header == HeaderComplete; }

  SourceCondition audio = SourceBusy;
  SourceCondition video = SourceBusy;
  HeaderCondition header = HeaderBusy;
  std::optional<uint32_t> error;
};

struct ProgrammeStreams {
  // Moves what has arrived into the header node and acts on what is new there. The code is set along with
  // HeaderError.
  HeaderCondition CheckHeader(uint32_t& code);

  // Stops at the first error.
  StreamConditions CheckAll();

  // True once no entry that is still to come could be the one for this time.
  bool IndexReaches(uint64_t time) const;

  // Closes the sources without telling anybody, and forgets the header.
  void Close();

  std::string video_urn;
  std::string audio_urn;
  Ref<StoredStreamSourceNode> video_source = MakeRef<StoredStreamSourceNode>();
  Ref<StoredStreamSourceNode> audio_source = MakeRef<StoredStreamSourceNode>();
  Ref<StoredStreamSourceNode> header_source = MakeRef<StoredStreamSourceNode>();
  Ref<StreamHeaderNode> header = MakeRef<StreamHeaderNode>();
  Ref<IBursterControl> burster;
  Ref<ITimestampScalerControl> video_scaler;
  uint32_t flags_seen = 0;
};

}  // namespace nalto::ulmex
