// The loader's jobs, from their start to their report. response.cpp has what happens in between.
#include "koborvan/src/loader/data_loader.h"

#include "koborvan/src/loader/load_queue.h"
#include "koborvan/src/utilities/application.h"
#include "koborvan/src/utilities/settings.h"
#include "koborvan/src/utilities/urls.h"
#include "platform/component/event_loop.h"
#include "platform/component/text.h"
#include "platform/net/io_service.h"

namespace nalto::koborvan {

// EnsureShutdownObserver registers once for the whole queue; if that fails, the next loader to be
// built tries again.
OrvanDataLoader::OrvanDataLoader() {
  // The process's first loader must not start from the default template.
  LoadPreferences();
  options_.detail_url = GetCatalogueSettings().detail_query_url;
  LoadQueue::Get().EnsureShutdownObserver();
}

// A record written inside the caller's open transaction could still be rolled back with it, so
// such a connection is refused with Abort and the loader keeps the database it had.
Result OrvanDataLoader::SetDatabase(mozIStorageConnection* connection) {
  if (!connection) return Result::NullPointer;
  bool in_transaction = false;
  TRY(connection->GetTransactionInProgress(&in_transaction));
  if (in_transaction) return Result::Abort;
  options_.database = Database(connection);
  return Result::Ok;
}

Result OrvanDataLoader::EnsureDatabase() {
  if (!IsMainThread()) return Result::Failure;
  return options_.database.connection() ? Result::Ok : OpenDatabase(options_.database);
}

// A non-null channel_ marks a request that waits or runs, and no second job may begin over it.
// changed_ adds up over a whole job and detail_phase_ stamps each document, so both are cleared
// before the job's first one.
Result OrvanDataLoader::BeginJob() {
  TRY(EnsureDatabase());
  if (channel_) return Result::NotAvailable;
  changed_ = false;
  detail_phase_ = false;
  return Result::Ok;
}

void OrvanDataLoader::BeginDocument(DocumentOrigin origin) {
  origin.detail = detail_phase_;
  writer_.BeginDocument(std::move(origin));
  document_.Reset();
}

Result OrvanDataLoader::CreateSaxReader(Ref<nsISAXXMLReader>& reader) {
  if (Failed(CreateInstance(SaxReaderContractId, reader))) return Result::Unexpected;
  TRY(reader->SetContentHandler(this));
  return reader->SetErrorHandler(this);
}

// Runs to its end before it returns, with no queue and no observer; the caller gets the result
// directly. EndDocument is called after a failed parse too, because the records committed before
// the fault stay.
template <class Parse>
Result OrvanDataLoader::ParseTrustedDocument(Parse parse) {
  Ref<nsISAXXMLReader> reader;
  TRY(CreateSaxReader(reader));
  BeginDocument({.trusted = true});
  const Result result = parse(*reader);
  writer_.EndDocument(Succeeded(result));
  return result;
}

Result OrvanDataLoader::LoadString(std::u16string_view text) {
  TRY(BeginJob());
  return ParseTrustedDocument([&](nsISAXXMLReader& reader) { return reader.ParseFromString(text); });
}

Result OrvanDataLoader::LoadFile(nsIFile* file) {
  TRY(BeginJob());
  if (!file) return Result::NullPointer;
  Ref<nsIFileInputStream> stream;
  TRY(CreateInstance(FileInputStreamContractId, stream));
  TRY(stream->Init(file));
  return ParseTrustedDocument([&](nsISAXXMLReader& reader) { return reader.ParseFromStream(stream); });
}

Result OrvanDataLoader::PurgeOrphans() {
  TRY(EnsureDatabase());
  return writer_.PurgeOrphans();
}

Result OrvanDataLoader::LoadUrl(nsIURI* uri, std::string_view etag) {
  TRY(BeginJob());
  return QueueRequest(uri, etag);
}

// Prepares the whole request before it touches the job's state, so a failure leaves the loader
// idle and LoadNextDetail can go on to another programme.
Result OrvanDataLoader::QueueRequest(nsIURI* uri, std::string_view etag) {
  Ref<nsIChannel> channel;
  TRY(NewChannel(uri, channel.Out()));
  TRY(channel->SetLoadFlags(VALIDATE_ALWAYS));
  const auto http = Query<nsIHttpChannel>(channel);
  if (!http) return Result::Unexpected;

  if (client_id_.empty()) TRY(GetClientId(client_id_));
  TRY(http->SetRequestHeader(ClientHeader, client_id_));
  if (!etag.empty()) TRY(http->SetRequestHeader("If-None-Match", etag));

  // Both this and BeginDocument must come before Join, which may call StartLoad at once. If
  // opening then fails, the observer may hear of it before this method returns.
  channel_ = http;
  BeginDocument({});
  LoadQueue::Get().Join(this);
  return Result::Ok;
}

// Both failures go through FinishLoad, which takes the loader out of the queue; otherwise its
// entry would stay at the head and block the loads behind it.
void OrvanDataLoader::StartLoad() {
  if (LoadQueue::Get().shutting_down()) {
    FinishLoad(false, ReasonNoResponse);
  } else if (Failed(channel_->AsyncOpen(this, channel_))) {
    FinishLoad(false, ReasonCannotOpen);
  }
}

Result OrvanDataLoader::FetchMissingDetails(bool* found) {
  TRY(Answer(found, false));
  TRY(EnsureDatabase());
  if (channel_) return Result::NotAvailable;

  std::vector<std::string> missing;
  TRY(options_.database
          .Select("SELECT pID FROM channel_entries WHERE pID NOT IN (SELECT ID FROM entry) "
                  "GROUP BY pID ORDER BY min(rowid)")
          .All(missing));
  if (missing.empty()) return Result::Ok;

  *found = true;
  // Set before the first request, whose BeginDocument copies it into the origin. From here on
  // LoadNextDetail owes the report, and FinishLoad sends none.
  detail_phase_ = true;
  detail_queue_.assign(missing.begin(), missing.end());
  LoadNextDetail(ReasonCannotLoadDetails);
  return Result::Ok;
}

// However the detail loads fare, the job ends well, with the reason of the last one.
void OrvanDataLoader::LoadNextDetail(uint32_t reason) {
  while (!detail_queue_.empty()) {
    // Taken off the queue first, because QueueRequest can lead back here through FinishLoad. With
    // A, B and C queued and no usable URL for B, the end of A skips B and requests C, and the end
    // of C reports.
    const std::string id = std::move(detail_queue_.front());
    detail_queue_.pop_front();
    std::string url;
    Ref<nsIURI> uri;
    if (Succeeded(FillUrlTemplate(GetCatalogueSettings().detail_query_url, id, url)) &&
        Succeeded(NewBackendUri(url, uri.Out())) && Succeeded(QueueRequest(uri, {}))) {
      return;
    }
  }
  Report(true, reason);
}

void OrvanDataLoader::FinishLoad(bool ok, uint32_t reason) {
  // A second call for the same request finds channel_ null and does nothing. The queue may hold
  // the last reference to this loader and DropRequest gives it up, hence keep_alive.
  if (!channel_) return;
  const Ref<OrvanDataLoader> keep_alive(this);
  const bool success = ok && !document_.failed();
  changed_ |= writer_.changed();
  writer_.EndDocument(success);
  // Must precede the detail loads, since FetchMissingDetails refuses while channel_ is set. They
  // join the queue at its end: if loader M waits, M runs before this loader's first detail.
  DropRequest();

  if (detail_phase_) {
    LoadNextDetail(reason);
  } else {
    // An untrusted document may list programmes, but only the back end may say what they are.
    bool details_follow = false;
    if (success && !writer_.trusted()) FetchMissingDetails(&details_follow);
    if (!details_follow) Report(success, reason);
  }
  LoadQueue::Get().RunNextLoader();
}

void OrvanDataLoader::Abandon() {
  const Ref<OrvanDataLoader> keep_alive(this);
  // Let go first, so that whatever Cancel sets off finds nobody to tell.
  observer_ = nullptr;
  if (!channel_) return;
  channel_->Cancel(Result::BindingAborted);
  writer_.EndDocument(/*complete=*/false);
  DropRequest();
  LoadQueue::Get().RunNextLoader();
}

void OrvanDataLoader::DropRequest() {
  if (const Ref<nsITimer> time_limit = std::move(time_limit_)) time_limit->Cancel();
  channel_ = nullptr;
  parser_ = nullptr;
  head_.clear();
  LoadQueue::Get().Leave(this);
}

void OrvanDataLoader::Report(bool success, uint32_t reason) {
  const Ref<nsIObserver> observer = observer_;
  if (!observer) return;
  const std::string_view topic = !success   ? UpdateFailureTopic
                                 : changed_ ? UpdateSuccessTopic
                                            : UpdateNopTopic;
  observer->Observe(nullptr, topic, ToUtf16(std::to_string(reason)));
}

}  // namespace nalto::koborvan
