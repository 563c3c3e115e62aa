// What the loader does with the response to a request: status, choice of parser, trust and the cache.
#include <algorithm>

#include "koborvan/include/feed_service.h"
#include "koborvan/src/loader/data_loader.h"
#include "koborvan/src/loader/feed_conversion.h"
#include "koborvan/src/utilities/settings.h"
#include "platform/component/managers.h"

namespace nalto::koborvan {
namespace {

constexpr uint32_t FirstHttpError = 400;
constexpr uint32_t HttpGone = 410;

// A body that has not shown its root element by then is taken for a channel document.
constexpr size_t SniffLimit = 64 * 1024;

constexpr std::string_view TrustedDomains[] = {NALTO_TRUSTED_DOMAIN_1, NALTO_TRUSTED_DOMAIN_2};

// It is the URI that answers, after any redirects, that counts.
bool HasTrustedOrigin(nsIChannel& channel) {
  Ref<nsIURI> uri;
  std::string scheme, host;
  if (Failed(channel.GetURI(uri.Out())) || Failed(uri->GetScheme(scheme)) || Failed(uri->GetHost(host))) {
    return false;
  }
  return scheme == "https" && std::ranges::any_of(TrustedDomains, [&](std::string_view domain) {
           return host == domain || host.ends_with('.' + std::string(domain));
         });
}

bool IsFromCache(nsIChannel* channel) {
  const auto info = Query<nsICacheInfoChannel>(channel);
  bool from_cache = false;
  return info && Succeeded(info->IsFromCache(&from_cache)) && from_cache;
}

}  // namespace

// Tells the loader when the SAX reader starts and ends. The loader holds the reader, which holds this.
class OrvanDataLoader::OrvanLoadRequestObserver final : public Implements<nsIRequestObserver> {
 public:
  explicit OrvanLoadRequestObserver(OrvanDataLoader& loader) : loader_(loader) {}

  Result OnStartRequest(nsIRequest*, nsISupports*) override { return loader_.CheckTrustAndETag(); }

  Result OnStopRequest(nsIRequest*, nsISupports*, Result status) override {
    loader_.HandleStop(status == Result::NotModified ? Result::Ok : status);
    return Result::Ok;
  }

 private:
  OrvanDataLoader& loader_;
};

Result OrvanDataLoader::OnStartRequest(nsIRequest* request, nsISupports*) {
  if (!channel_ || request != channel_) return Result::Ok;
  TRY(StartTimeLimit());
  channel_->SetContentType("text/xml");
  uint32_t status = 0;
  if (Failed(channel_->GetResponseStatus(&status)) || status < FirstHttpError) return Result::Ok;

  // A programme that is gone says nothing about the channel that lists it.
  if (const Ref<nsIObserver> observer = observer_; observer && status == HttpGone && !detail_phase_) {
    observer->Observe(nullptr, UpdateDeleteTopic, {});
  }
  // This cancels the request, so that the error page is not read.
  return Result::HttpError;
}

// Until the answer starts, the network's time-outs bound the wait, but a server that trickles the answer
// evades them. Ended as they end a request, the load ends as it would then.
Result OrvanDataLoader::StartTimeLimit() {
  TRY(CreateInstance(TimerContractId, time_limit_));
  const auto end_request = MakeObserver([this](auto, auto) {
    if (channel_) channel_->Cancel(Result::NetTimeout);
  });
  return time_limit_->Init(end_request, GetCatalogueSettings().load_time_limit_ms, TimerType::OneShot);
}

Result OrvanDataLoader::OnDataAvailable(nsIRequest* request, nsISupports* context, nsIInputStream* stream,
                                        uint64_t offset, uint32_t count) {
  if (!channel_ || request != channel_) return Result::BindingAborted;
  if (parser_) {
    TRY(Ref(parser_)->OnDataAvailable(request, context, stream, offset, count));
  } else {
    TRY(AppendFromStream(stream, count, head_));
    TRY(StartParser(context, /*more_may_come=*/head_.size() < SniffLimit));
  }
  return EndFailedDocument();
}

// Nothing that a failed document still sends can be committed, and the loads behind it would wait for it.
Result OrvanDataLoader::EndFailedDocument() {
  if (!channel_ || !document_.failed()) return Result::Ok;
  FinishLoad(false, ReasonNone);
  // This cancels the request.
  return Result::Abort;
}

// A failure answered here keeps the response out of the cache, so that the next update reads it again.
Result OrvanDataLoader::OnStopRequest(nsIRequest* request, nsISupports* context, Result status) {
  if (!channel_ || request != channel_) return Result::BindingAborted;
  if (!parser_ && !head_.empty()) TRY(StartParser(context, /*more_may_come=*/false));
  if (parser_) return Ref(parser_)->OnStopRequest(request, context, status);
  HandleStop(status);
  return Result::Ok;
}

// Hands the head of the body to its parser, once it is clear which that is.
Result OrvanDataLoader::StartParser(nsISupports* context, bool more_may_come) {
  const auto stream = CreateInstance<nsIStringInputStream>(StringInputStreamContractId);
  if (!stream || Failed(SniffAndCreateParser(more_may_come))) {
    FinishLoad(false, ReasonNoParser);
    return Result::Failure;
  }
  if (!parser_) return Result::Ok;

  const std::string head = std::exchange(head_, {});
  stream->ShareData(head);
  parser_->OnStartRequest(channel_, context);
  return parser_->OnDataAvailable(channel_, context, stream, 0, head.size());
}

Result OrvanDataLoader::SniffAndCreateParser(bool more_may_come) {
  Ref<nsIContentSniffer> sniffer;
  TRY(GetService(FeedSnifferContractId, sniffer));
  std::string type;
  if (sniffer->GetMIMETypeFromContent(head_, type) == Result::NotAvailable && more_may_come) {
    return Result::Ok;
  }

  if (type == MaybeFeedType) {
    Ref<nsIFeedProcessor> processor;
    TRY(CreateInstance(FeedProcessorContractId, processor));
    Ref<nsIURI> uri;
    TRY(channel_->GetURI(uri.Out()));
    TRY(processor->SetListener(this));
    TRY(processor->ParseAsync(uri));
    parser_ = processor;
  } else {
    Ref<nsISAXXMLReader> reader;
    TRY(CreateSaxReader(reader));
    TRY(reader->ParseAsync(MakeRef<OrvanLoadRequestObserver>(*this)));
    parser_ = reader;
  }
  return Result::Ok;
}

Result OrvanDataLoader::CheckTrustAndETag() {
  DocumentOrigin origin{.trusted = HasTrustedOrigin(*channel_)};
  if (capture_etag_) channel_->GetResponseHeader("Etag", origin.etag);
  BeginDocument(std::move(origin));

  const bool skip = skip_unmodified_ && !detail_phase_ && IsFromCache(channel_);
  return skip ? channel_->Cancel(Result::NotModified) : Result::Ok;
}

void OrvanDataLoader::HandleStop(Result status) {
  uint32_t reason = ReasonNone;
  if (Failed(status) && Failed(channel_->GetResponseStatus(&reason))) reason = ReasonNoResponse;
  FinishLoad(Succeeded(status), reason);
}

Result OrvanDataLoader::HandleResult(nsIFeedResult* result) {
  const Result handled = HandleFeedResult(result);
  FinishLoad(Succeeded(handled), Succeeded(handled) ? ReasonNone : ReasonBadFeed);
  return handled;
}

Result OrvanDataLoader::HandleFeedResult(nsIFeedResult* result) {
  if (!result) return Result::NullPointer;
  Ref<nsIFeed> feed;
  result->GetDoc(feed.Out());
  if (!feed || !channel_) return Result::Unexpected;
  Ref<nsIURI> uri;
  TRY(channel_->GetOriginalURI(uri.Out()));

  // Whatever its origin: its records are named after its own address, so it can write no others.
  BeginDocument({.trusted = true});
  const size_t channels_before = channel_ids().size();
  const Result committed = CommitFeed(*feed, *uri, writer_);
  if (channel_ids().size() > channels_before) {
    if (const auto feeds = GetService<IOrvanFeedService>(OrvanFeedServiceContractId)) feeds->RunNow();
  }
  return committed;
}

}  // namespace nalto::koborvan
