/*
 * Runs one search on the event loop: the words become one escaped phrase, a listener notes
 * completion or a failure code, and the result document is turned into text and printed. The
 * listener is added before the search starts, so an early answer is not missed.
 */
#include "host/src/catalogue/search.h"

#include <iostream>
#include <optional>

#include "host/src/catalogue/start_up.h"
#include "host/src/failure.h"
#include "koborvan/include/search.h"
#include "platform/component/event_loop.h"
#include "platform/component/implements.h"
#include "platform/net/io_service.h"
#include "platform/xml/dom.h"

namespace nalto::host {
namespace {

using namespace koborvan;

struct SearchOutcome final : Implements<IOrvanSearchListener> {
  Result SearchComplete() override { return Answer(&complete, true); }
  Result SearchFailure(uint32_t code) override { return Answer(&failure, code); }

  bool complete = false;
  // Optional, so that a code of 0 would still count as a failure.
  std::optional<uint32_t> failure;
};

std::string_view FailureWords(uint32_t code) {
  switch (code) {
    case SearchFailed:
      return "the back end cannot be reached or is not trusted, or its answer cannot be read";
    case SearchCancelled:
      return "the search was cancelled";
    case SearchTimedOut:
      return "the back end did not answer in time";
    // Codes other than the three named ones are taken for HTTP statuses, such as 503.
    default:
      return "the back end answered with this HTTP status";
  }
}

Result StartSearch(IOrvanSearch& search, const std::vector<std::string>& words) {
  std::string phrase;
  // The first word gets no space before it: "jazz" and "live" give "jazz live", which is then
  // escaped as a whole.
  for (const std::string& word : words) phrase += (phrase.empty() ? "" : " ") + word;
  Ref<nsINetUtil> utility;
  TRY(GetService(NetUtilContractId, utility));
  std::string escaped;
  TRY(utility->EscapeString(phrase, ESCAPE_XALPHAS, escaped));
  return search.Search(escaped);
}

Result GetResultText(IOrvanSearch& search, std::string& text) {
  Ref<nsIDOMDocument> document;
  TRY(search.GetResultDocument(document.Out()));
  Ref<nsIDOMSerializer> serializer;
  TRY(CreateInstance(DomSerializerContractId, serializer));
  return serializer->SerializeToString(document, text);
}

}  // namespace

void Search(Runtime& runtime, const Options& options, const std::vector<std::string>& words) {
  StartCatalogue(runtime, options);
  LoadModules(runtime, {"rdf"});
  Ref<IOrvanSearch> search;
  Check(CreateInstance(OrvanSearchContractId, search), "cannot make a search");
  const auto outcome = MakeRef<SearchOutcome>();
  search->AddListener(outcome);
  Check(StartSearch(*search, words), "cannot start the search");

  RunUntil([&] { return outcome->complete || outcome->failure; });
  if (outcome->failure) throw Failure(*outcome->failure, FailureWords(*outcome->failure));
  std::string text;
  // The text is complete before anything is printed, so a failure here leaves standard output
  // empty.
  Check(GetResultText(*search, text), "cannot write the result");
  std::cout << text;
}

}  // namespace nalto::host
