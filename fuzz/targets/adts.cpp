// The ADTS parser. Each frame must be the bytes that stand where its stamp says.
#include "fuzz/support/fuzzer.h"
#include "platform/testing/graph_ends.h"
#include "ulmex/src/nodes/parsers/adts_parser_node.h"

namespace nalto::fuzz {

void Fuzz(std::string_view input) {
  const auto source = MakeRef<test::QueueSource>();
  const Ref<IValueBag> info = MakeBag();
  for (const std::string_view piece : Pieces(input)) {
    source->frames.push_back(test::MakeFrame(std::string(piece), piece.data() - input.data(), info));
  }
  const auto parser = MakeRef<ulmex::AdtsParserNode>();
  parser->ConnectSource(source);

  // A pull that fails may have dropped only one bad header.
  for (size_t pull = 0; pull <= input.size(); ++pull) {
    Ref<IMediaFrame> frame;
    if (Failed(parser->ProduceFrame(frame.Out()))) continue;
    Require(input.substr(TimestampOf(frame)).starts_with(DataOf(frame)));
  }
}

}  // namespace nalto::fuzz
