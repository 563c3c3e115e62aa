// A feed, through the sniffer and the processor to the database.
#include "fuzz/support/catalogue.h"
#include "fuzz/support/fuzzer.h"
#include "koborvan/src/loader/feed_conversion.h"
#include "platform/component/implements.h"
#include "platform/net/io_service.h"

namespace nalto::fuzz {
namespace {

struct Committer final : Implements<nsIFeedResultListener> {
  Result HandleResult(nsIFeedResult* result) override {
    // Counted before any return, so that a result without a feed is also a report, and Fuzz can
    // demand exactly one for every input.
    ++reports;
    Ref<nsIFeed> feed;
    TRY(result->GetDoc(feed.Out()));
    if (!feed) return Result::Ok;

    const koborvan::CommitOptions options{.database = CatalogueDatabase()};
    koborvan::RecordWriter writer(options);
    writer.BeginDocument({.trusted = true});
    // Two promises: a feed that the processor has produced can always be committed, and the commit
    // leaves whole records.
    Require(LeavesWholeRecords([&] { Require(Succeeded(koborvan::CommitFeed(*feed, *uri, writer))); }));
    return Result::Ok;
  }

  Ref<nsIURI> uri;
  int reports = 0;
};

}  // namespace

void Fuzz(std::string_view input) {
  std::string type;
  // The sniffed type is not used. The processor gets the input whatever the sniffer makes of it,
  // so both are exercised each time.
  GetService<nsIContentSniffer>(FeedSnifferContractId)->GetMIMETypeFromContent(input, type);

  const auto committer = MakeRef<Committer>();
  Require(Succeeded(NewUri("http://site.example/feed", nullptr, committer->uri.Out())));
  const auto stream = CreateInstance<nsIStringInputStream>(StringInputStreamContractId);
  stream->ShareData(input);

  const auto processor = CreateInstance<nsIFeedProcessor>(FeedProcessorContractId);
  processor->SetListener(committer);
  // The listener and the URI are set first; then this function plays the part of a channel, with
  // one start, all the data at once and a stop. The report must have come by the time
  // OnStopRequest returns.
  processor->ParseAsync(committer->uri);
  processor->OnStartRequest(nullptr, nullptr);
  processor->OnDataAvailable(nullptr, nullptr, stream, 0, input.size());
  processor->OnStopRequest(nullptr, nullptr, Result::Ok);
  Require(committer->reports == 1);
}

}  // namespace nalto::fuzz
