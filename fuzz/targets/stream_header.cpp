// A stored programme's header, queried at every stage. It must read the same however it is cut.
#include "fuzz/support/fuzzer.h"
#include "platform/testing/graph_ends.h"
#include "ulmex/src/nodes/parsers/stream_header_node.h"

namespace nalto::fuzz {
namespace {

struct Answers {  // NOLINT(bugprone-reserved-identifier): a name in the comparison that the compiler writes.
  bool operator==(const Answers&) const = default;

  uint32_t flags = 0;
  std::string texts[4];
  uint32_t fixed[5] = {};
  uint32_t last_time = 0;
  uint32_t entry[5] = {};
  uint32_t audio_sample = 0;
};

Answers Ask(ulmex::IStreamHeaderInfo& header) {
  Answers answers;
  auto& [flags, texts, fixed, last_time, entry, audio_sample] = answers;
  header.GetProgressFlags(&flags);
  // Whether bytes trail a rejected header is told only by the piece that it ends in.
  if (flags & ulmex::HeaderRejected) flags = ulmex::HeaderRejected;
  header.GetAudioUrn(texts[0]);
  header.GetVideoUrn(texts[1]);
  header.GetExtraField1(texts[2]);
  header.GetExtraField2(texts[3]);
  header.GetTimeScale(&fixed[0]);
  header.GetDuration(&fixed[1]);
  header.GetRateNumerator(&fixed[2]);
  header.GetRateDenominator(&fixed[3]);
  header.GetFinalWord(&fixed[4]);
  header.GetLastIndexValue(&last_time);
  header.FindIndexEntry(last_time / 2, &entry[0], &entry[1], &entry[2], &entry[3], &entry[4]);
  header.FindAudioSample(entry[2], &audio_sample);
  return answers;
}

Answers Parse(const std::vector<std::string_view>& pieces) {
  const auto header = MakeRef<ulmex::StreamHeaderNode>();
  Answers answers;
  for (const std::string_view piece : pieces) {
    header->ConsumeFrame(test::MakeFrame(std::string(piece)));
    answers = Ask(*header);
  }
  return answers;
}

}  // namespace

void Fuzz(std::string_view input) { Require(Parse(Pieces(input)) == Parse({input})); }

}  // namespace nalto::fuzz
