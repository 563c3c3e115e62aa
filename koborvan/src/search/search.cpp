#include "koborvan/src/search/search.h"

#include "koborvan/src/utilities/application.h"
#include "koborvan/src/utilities/settings.h"
#include "koborvan/src/utilities/urls.h"
#include "koborvan/src/utilities/xml.h"
#include "platform/component/text.h"
#include "platform/net/http_channel.h"
#include "platform/net/io_service.h"

namespace nalto::koborvan {
namespace {

// Replaces the first value of the key, or else adds the pair.
Result SetQueryParameter(nsIURI* uri, const std::string& key, const std::string& value) {
  const auto url = Query<nsIURL>(uri);
  if (!url) return Result::Unexpected;
  std::string query;
  TRY(url->GetQuery(query));

  const std::string head = key + '=';
  for (size_t at = query.find(head); at != std::string::npos; at = query.find(head, at + head.size())) {
    if (at > 0 && query[at - 1] != '&' && query[at - 1] != '?') continue;
    return url->SetQuery(query.replace(at, query.find('&', at) - at, head + value));
  }
  return url->SetQuery(query + (query.empty() ? "" : "&") + head + value);
}

// A text that does not parse gives the parser's error document.
Result ParseDocument(std::string_view text, nsIDOMDocument** document) {
  Ref<nsIDOMParser> parser;
  TRY(CreateInstance(DomParserContractId, parser));
  return parser->ParseFromString(ToUtf16(text), document);
}

Result TransformResponse(std::string_view text, std::string_view stylesheet, nsIDOMDocument** document) {
  Ref<nsIXSLTProcessor> processor;
  TRY(CreateXsltProcessor(stylesheet, processor.Out()));
  Ref<nsIDOMDocument> source;
  TRY(ParseDocument(text, source.Out()));
  TRY(HasParserError(source));
  return processor->TransformToDocument(source, document);
}

}  // namespace

OrvanSearch::OrvanSearch() {
  if (Succeeded(LoadPreferences())) model_.Init("search");
}

Result OrvanSearch::Search(std::string_view words) {
  return AskBackend(GetCatalogueSettings().search_url, words);
}

Result OrvanSearch::Related(std::string_view id) {
  return AskBackend(GetCatalogueSettings().related_url, id);
}

Result OrvanSearch::Similar(std::string_view id) { return AskBackend("similar/%s", id); }

Result OrvanSearch::Detail(std::string_view id) { return AskBackend(GetCatalogueSettings().detail_url, id); }

Result OrvanSearch::AskBackend(std::string_view path_template, std::string_view argument) {
  if (argument.empty()) return Result::InvalidArgument;
  if (!model_.has_store() || running_) return Result::Failure;
  model_.Recreate();
  if (client_id_.empty()) TRY(GetClientId(client_id_));

  std::string path;
  TRY(FillUrlTemplate(path_template, argument, path));
  TRY(NewBackendUri(path, last_uri_.Out()));
  TRY(SetQueryParameter(last_uri_, "fmt", "application/rdf%2Bxml"));
  Ref<nsIChannel> channel;
  TRY(NewChannel(last_uri_, channel.Out()));
  const auto http = nalto::Query<nsIHttpChannel>(channel);
  if (!http) return Result::Unexpected;
  TRY(http->SetRequestHeader(ClientHeader, client_id_));
  return Send(channel);
}

Result OrvanSearch::LoadUrl(std::string_view url, bool reset) {
  TRY(Cancel());
  if (reset) model_.Recreate();
  TRY(NewUri(url, nullptr, last_uri_.Out()));
  Ref<nsIChannel> channel;
  TRY(NewChannel(last_uri_, channel.Out()));
  return Send(channel);
}

Result OrvanSearch::Send(nsIChannel* channel) {
  response_.clear();
  TRY(channel->AsyncOpen(this, nullptr));
  return Answer(&running_, channel);
}

Result OrvanSearch::Cancel() {
  const Ref<nsIChannel> forgotten = std::move(running_);
  return forgotten ? forgotten->Cancel(Result::BindingAborted) : Result::Ok;
}

Result OrvanSearch::OnDataAvailable(nsIRequest* request, nsISupports*, nsIInputStream* stream, uint64_t,
                                    uint32_t count) {
  return request == running_ ? AppendFromStream(stream, count, response_) : Result::BindingAborted;
}

Result OrvanSearch::OnStopRequest(nsIRequest* request, nsISupports*, Result status) {
  if (request != running_) return NotifyFailure(SearchCancelled);
  running_ = nullptr;
  if (status == Result::BindingAborted) return NotifyFailure(SearchCancelled);
  if (status == Result::NetTimeout) return NotifyFailure(SearchTimedOut);

  constexpr uint32_t HttpOk = 200;
  const auto http = nalto::Query<nsIHttpChannel>(request);
  uint32_t http_status = 0;
  if (Failed(status) || !http || Failed(http->GetResponseStatus(&http_status))) {
    return NotifyFailure(SearchFailed);
  }
  if (http_status != HttpOk) return NotifyFailure(http_status);
  return Succeeded(TakeAnswer()) ? NotifyComplete() : NotifyFailure(SearchFailed);
}

Result OrvanSearch::TakeAnswer() {
  const std::string text = std::exchange(response_, {});
  result_document_ = nullptr;
  Ref<nsIDOMDocument> document;
  TRY(TransformResponse(text, "search2orvan.xsl", document.Out()));
  TRY(model_.Parse(text));
  return Answer(&result_document_, document);
}

Result OrvanSearch::NotifyComplete() {
  for (const Ref<IOrvanSearchListener>& listener : listeners_.Snapshot()) {
    if (Failed(listener->SearchComplete())) LogError(u"SearchComplete() callback returned error");
  }
  return Result::Ok;
}

Result OrvanSearch::NotifyFailure(uint32_t code) {
  for (const Ref<IOrvanSearchListener>& listener : listeners_.Snapshot()) {
    if (Failed(listener->SearchFailure(code))) LogError(u"SearchFailure() callback returned error");
  }
  return Result::Ok;
}

Result OrvanSearch::OpenResult(IOrvanOpenUrlCallback* callback) {
  if (!model_.has_store()) return Result::Failure;
  if (!last_uri_) return Result::InvalidArgument;
  const auto service = GetService<IOrvanService>(OrvanServiceContractId);
  if (!service) return Result::Unexpected;
  TRY(SetQueryParameter(last_uri_, "fmt", "xml"));
  std::string url;
  TRY(last_uri_->GetSpec(url));
  return service->AddLink(url, callback);
}

Result OrvanSearch::Query(std::string_view sparql, std::string_view base_uri, nsIDOMDocument** results) {
  if (!model_.has_store()) return Result::Failure;
  if (!model_.IsReady()) return Result::Unexpected;
  if (running_) return Result::Failure;
  TRY(Answer(results, nullptr));
  std::string text;
  TRY(model_.Query(sparql, base_uri, text));
  TRY(ParseDocument(text, results));
  return HasParserError(*results);
}

}  // namespace nalto::koborvan
