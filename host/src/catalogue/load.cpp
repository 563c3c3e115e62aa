/*
 * Brings one document or feed into the catalogue by way of a data loader. Load takes a source with
 * "://" in it for a URL and anything else for a file. A file's outcome is the Result of the call,
 * whereas LoadUrl runs the event loop until its observer has noted a final topic. LoadFailure puts
 * reason numbers into words, for the update and open commands as well.
 */
#include "host/src/catalogue/load.h"

#include <iostream>
#include <memory>

#include "host/src/catalogue/start_up.h"
#include "koborvan/include/data_loader.h"
#include "platform/component/event_loop.h"
#include "platform/component/text.h"
#include "platform/net/io_service.h"
#include "platform/services/file.h"

namespace nalto::host {
namespace {

using namespace koborvan;

Result LoadFile(IOrvanDataLoader& loader, const std::string& path) {
  Ref<nsIFile> file;
  TRY(NewLocalFile(path, file.Out()));
  return loader.LoadFile(file);
}

void LoadUrl(IOrvanDataLoader& loader, const std::string& url) {
  struct Outcome {
    std::string topic;
    std::string reason;
  };
  // The loader belongs to the caller and may keep the observer after this function returns or
  // throws, so the observer shares ownership of the outcome.
  const auto outcome = std::make_shared<Outcome>();
  loader.SetObserver(MakeObserver([outcome](std::string_view topic, std::u16string_view data) {
    // A deletion is printed as it comes and does not end the wait. Another topic fills the
    // outcome, and its non-empty name is the sign that the load is over.
    if (topic == UpdateDeleteTopic) {
      std::cout << topic << std::endl;
    } else {
      *outcome = {std::string(topic), ToUtf8(data)};
    }
  }));
  loader.SetSkipUnmodified(true);
  // As with an opened link, a new channel is updated from where it came.
  loader.SetDetailUrl(url);

  Ref<nsIURI> uri;
  Check(NewUri(url, nullptr, uri.Out()), "cannot load " + url);
  std::string scheme;
  uri->GetScheme(scheme);
  if (scheme != "http" && scheme != "https") {
    throw Failure(Result::UnknownProtocol, "cannot load " + url + ": it is not an http or https URL");
  }
  Check(loader.LoadUrl(uri, {}), "cannot load " + url);
  if (!RunUntil([&] { return !outcome->topic.empty(); })) throw LoadFailure(ReasonNoResponse);

  std::cout << outcome->topic << ' ' << outcome->reason << std::endl;
  if (outcome->topic == UpdateFailureTopic) throw LoadFailure(std::stoul(outcome->reason));
}

}  // namespace

void Load(Runtime& runtime, const Options& options, const std::string& source) {
  StartCatalogue(runtime, options);
  Ref<IOrvanDataLoader> loader;
  Check(CreateInstance(DataLoaderContractId, loader), "cannot make a data loader");
  if (source.find("://") != std::string::npos) return LoadUrl(*loader, source);

  // With the error code, is_directory gives false instead of throwing for a path that cannot be
  // examined, and LoadFile then reports on it.
  if (std::error_code ignored; std::filesystem::is_directory(source, ignored)) {
    throw Failure(Result::InvalidArgument, source + " is a folder");
  }
  const Result result = LoadFile(*loader, source);
  if (result == Result::Abort) throw Failure(result, source + " is not a channel document of version 1");
  if (result == Result::Failure) {
    throw Failure(result, "a record of " + source + " lacks its ID or URN, or cannot be stored");
  }
  Check(result, "cannot load " + source);
}

Failure LoadFailure(uint32_t reason) {
  constexpr std::string_view Words[] = {
      "the answer is neither a feed nor an acceptable channel document",
      "the request cannot be started",
      "no parser can read the answer",
      "the programmes' details cannot be requested",
      "the feed is incomplete, or cannot be read or stored",
      "the server cannot be reached, does not answer, or has a certificate that is not trusted",
  };
  // The words are indexed by the reason, so their order must follow the constants; six of them
  // make ReasonNoResponse 5.
  static_assert(std::size(Words) == ReasonNoResponse + 1);
  if (reason <= ReasonNoResponse) return {reason, Words[reason]};

  // Reasons beyond the table are split here: 6 to 399 count as a broken transfer, while 404 counts
  // as the server's answer.
  constexpr uint32_t FirstHttpError = 400;
  return {reason,
          reason < FirstHttpError ? "the transfer broke off" : "the server answered with this HTTP error"};
}

}  // namespace nalto::host
