/*
 * Runs one GET request as a state machine on the loop. AsyncOpen posts SendRequest, which hands a
 * libcurl handle to the client; OnBody and OnTransferDone then report back. BeginResponse judges
 * the headers once per transfer: it either has the request sent again, after a redirect or a
 * refused range, or announces the start to the listener. Failures meet in Cancel, which keeps the
 * first in status_ and posts Finish. Finish runs its course once, and self_ keeps the channel
 * alive until then.
 */
#include "platform/net/src/http_channel.h"

#include <charconv>

#include "platform/component/managers.h"
#include "platform/component/runtime.h"
#include "platform/net/src/escaping.h"
#include "platform/services/preferences.h"

namespace nalto {
namespace {

constexpr int MaxRedirects = 20;
constexpr int32_t DefaultTimeoutMs = 30'000;

std::chrono::milliseconds ConfiguredTimeout() {
  int32_t milliseconds = 0;
  if (const auto preferences = GetService<nsIPrefBranch>(PreferencesContractId)) {
    preferences->GetIntPref(NetworkTimeoutPreference, &milliseconds);
  }
  // Zero or a negative number, or no preferences service, gives the default.
  return std::chrono::milliseconds(milliseconds > 0 ? milliseconds : DefaultTimeoutMs);
}

HttpResponse ReadResponse(CURL* handle) {
  long status = 0;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
  HttpResponse response{static_cast<uint32_t>(status)};
  // The -1 selects the last request that the handle made. Names are stored in lower case for
  // lookup, and of a repeated header the first value stays.
  for (curl_header* header = nullptr; (header = curl_easy_nextheader(handle, CURLH_HEADER, -1, header));) {
    response.headers.try_emplace(ToLowerCase(header->name), header->value);
  }
  return response;
}

// A header's value could otherwise start another line.
bool FitsInALine(std::string_view value) {
  // The explicit length is needed because the set itself contains a null byte.
  constexpr std::string_view LineBreaks("\r\n\0", 3);
  return value.find_first_of(LineBreaks) == value.npos;
}

bool IsRedirect(uint32_t status) {
  // 304 is left out, since it answers a question about a cached copy and leads nowhere else.
  return (status >= 301 && status <= 303) || status == 307 || status == 308;
}

// One version of a resource, as far as a response tells it apart from others.
struct Entity {
  static Entity Of(const HttpResponse& response) {
    Entity entity;
    // A weak tag may not stand in an If-Range.
    entity.validator = response.Header("etag");
    if (entity.validator.empty() || entity.validator.starts_with("W/")) {
      entity.validator = response.Header("last-modified");
    }
    if (response.status == HttpPartialContent) {
      const auto range = ContentRange::Parse(response.Header("content-range"));
      // The Content-Length of a 206 counts only the part, so the whole length comes from the
      // range: "bytes 500-999/1000" gives 1000.
      if (range) entity.length = range->total;
    } else if (response.headers.contains("content-length")) {
      const std::string digits = response.Header("content-length");
      uint64_t length = 0;
      const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), length);
      if (error == std::errc() && end == digits.data() + digits.size()) entity.length = length;
    }
    return entity;
  }

  // The length in decimal, or nothing, then a slash and the validator.
  static Entity FromId(std::string_view id) {
    Entity entity;
    // The first slash divides the ID, as a validator may contain more: 1000/"a/b" gives the length
    // 1000 and the validator "a/b", quotes included. Without a slash the entity stays unnamed.
    const size_t slash = id.find('/');
    if (slash == id.npos) return entity;
    uint64_t length = 0;
    const auto [end, error] = std::from_chars(id.data(), id.data() + slash, length);
    if (error == std::errc() && end == id.data() + slash) entity.length = length;
    entity.validator = id.substr(slash + 1);
    return entity;
  }

  std::string Id() const { return (length ? std::to_string(*length) : "") + "/" + validator; }
  bool is_named() const { return length || !validator.empty(); }

  std::optional<uint64_t> length;
  std::string validator;
};

// True for a partial response that is not all of the content from this byte on. Of the entity asked for, if
// one is: a server that ignores If-Range sends the rest of whatever it has now. What the first response did
// not state cannot be compared.
bool IsWrongPart(const HttpResponse& response, uint64_t wanted, std::string_view entity_id) {
  if (response.status != HttpPartialContent) return false;
  const auto range = ContentRange::Parse(response.Header("content-range"));
  // For 500 wanted, "bytes 500-999/1000" passes, since 999 + 1 is the total; "bytes 500-799/1000"
  // does not.
  if (!range || range->first != wanted || range->last + 1 != range->total) return true;
  if (entity_id.empty()) return false;
  const Entity expected = Entity::FromId(entity_id);
  const Entity found = Entity::Of(response);
  // A length that the ID states but the response does not counts as a mismatch, because an empty
  // optional differs from any number.
  return (expected.length && expected.length != found.length) ||
         (!expected.validator.empty() && expected.validator != found.validator);
}

// Without a length of its own, a partial body that breaks off ends as cleanly as one that is whole.
bool EndsShort(const HttpResponse& response, uint64_t delivered) {
  if (response.status != HttpPartialContent) return false;
  const auto range = ContentRange::Parse(response.Header("content-range"));
  return range && delivered < range->size();
}

// Servers refuse a range with any of the client errors, not only the one meant for it.
bool MayRefuseRange(uint32_t status) { return status / 100 == 4 || status == HttpNotImplemented; }

}  // namespace

Result HttpChannel::SetRequestHeader(std::string_view name, std::string_view value) {
  // Escaping changes any byte but letters, digits, "-" and "_", so a name that survives it
  // unchanged has no other bytes.
  if (name.empty() || PercentEscape(name, "-_") != name || !FitsInALine(value)) {
    return Result::InvalidArgument;
  }
  request_headers_[ToLowerCase(name)] = {std::string(name), std::string(value)};
  return Result::Ok;
}

Result HttpChannel::SetContentType(std::string_view type) {
  std::string& header = response_.headers["content-type"];
  // With "text/plain", "text/html; charset=utf-8" becomes "text/plain; charset=utf-8"; without a
  // semicolon the whole value is replaced. BeginResponse overwrites response_, so a type set
  // before OnStartRequest is lost. The cache has its header lines by then and keeps the server's
  // type.
  header.replace(0, header.find(';'), type);
  return Result::Ok;
}

Result HttpChannel::GetResponseStatus(uint32_t* status) {
  return response_.status == 0 ? Result::NotAvailable : Answer(status, response_.status);
}

Result HttpChannel::GetResponseHeader(std::string_view name, std::string& value) {
  const auto found = response_.headers.find(ToLowerCase(name));
  return found == response_.headers.end() ? Result::NotAvailable : Answer(&value, found->second);
}

Result HttpChannel::ResumeAt(uint64_t position, std::string_view entity_id) {
  if (state_ != State::New) return Result::AlreadyInitialized;
  // The validator in the ID ends up in an If-Range line.
  if (!FitsInALine(entity_id)) return Result::InvalidArgument;
  resume_at_ = position;
  resumed_entity_ = entity_id;
  return Result::Ok;
}

Result HttpChannel::GetEntityID(std::string& entity_id) {
  // The body of any other status, such as an error page, is not the entity.
  if (response_.status != HttpOk && response_.status != HttpPartialContent) return Result::NotAvailable;
  const Entity entity = Entity::Of(response_);
  return entity.is_named() ? Answer(&entity_id, entity.Id()) : Result::NotAvailable;
}

// Listeners run inside libcurl's callbacks, where no transfer may be added or removed. Opening and cancelling
// therefore take effect on the next turn of the loop.
Result HttpChannel::AsyncOpen(nsIStreamListener* listener, nsISupports* context) {
  if (!listener) return Result::NullPointer;
  if (state_ != State::New) return Result::AlreadyInitialized;
  // A channel cancelled before it was opened returns that failure here, and the listener hears
  // nothing.
  TRY(status_);
  // Admission comes before any change of state, so a refused channel is still New.
  TRY(client_->Admit(this));
  state_ = State::Requesting;
  self_ = this;
  listener_ = listener;
  context_ = context;
  timeout_ = ConfiguredTimeout();
  return Post([self = self_] { self->SendRequest(); });
}

Result HttpChannel::Cancel(Result status) {
  if (Succeeded(status)) return Result::InvalidArgument;
  if (state_ == State::Ended || Failed(status_)) return Result::Ok;
  // Taking effect at once, this stops further data and a SendRequest still waiting, while the
  // listener hears the end later from Finish. Before AsyncOpen there is no self_, and only the
  // status is kept.
  status_ = status;
  return self_ ? Post([self = self_] { self->Finish(); }) : Result::Ok;
}

void HttpChannel::SendRequest() {
  if (Failed(status_)) return;
  state_ = State::Requesting;
  // On a repeat this frees the old handle before ListRequestHeaders frees the header list that it
  // points to.
  handle_.reset(curl_easy_init());
  CURL* const handle = handle_.get();
  ListRequestHeaders();
  curl::Prepare(handle, uri_->spec());
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, header_lines_.get());
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, this);
  // A download's lengths and ranges must count the bytes of the file itself.
  if (!bypass_cache_ && resume_at_ == 0) curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "");
  // OnBody starts the watchdog anew with each block, so the timeout limits a silence and not the
  // whole transfer.
  watchdog_.Start(timeout_);
  if (const Result added = client_->Add(handle, *this); Failed(added)) Cancel(added);
}

void HttpChannel::ListRequestHeaders() {
  header_lines_ = nullptr;
  const auto add = [this](const std::string& name, const std::string& value) {
    if (value.empty()) return;
    // libcurl returns the head of the list, which changes only with the first line; header_lines_
    // takes ownership then and must not do so again.
    curl_slist* const head = curl_slist_append(header_lines_.get(), (name + ": " + value).c_str());
    if (!header_lines_) header_lines_.reset(head);
  };
  for (const auto& [key, header] : request_headers_) add(header.first, header.second);
  if (resume_at_ > 0) {
    add("Range", "bytes=" + std::to_string(resume_at_) + "-");
    // If the entity has changed, a server that honours this sends the whole content with a 200
    // instead of the rest.
    add("If-Range", Entity::FromId(resumed_entity_).validator);
  }

  const bool ask_cache = !bypass_cache_ && resume_at_ == 0 && !request_headers_.contains("if-none-match");
  // Every repeat comes through here, so after a redirect the copy is looked up under the new URL.
  cached_ = ask_cache ? CachedResponse::Open(uri_->spec()) : nullptr;
  if (!cached_) return;
  add("If-None-Match", cached_->response.Header("etag"));
  add("If-Modified-Since", cached_->response.Header("last-modified"));
}

size_t HttpChannel::OnBody(char* bytes, size_t, size_t count, void* self) {
  HttpChannel& channel = *static_cast<HttpChannel*>(self);
  if (channel.state_ == State::Requesting && Succeeded(channel.status_)) channel.BeginResponse();
  // In the state Repeating the body belongs to a redirect or a refused range. The error breaks the
  // transfer off, and OnTransferDone then sends the next request.
  if (channel.state_ != State::Receiving) return CURL_WRITEFUNC_ERROR;
  channel.Deliver({bytes, count});
  channel.watchdog_.Start(channel.timeout_);
  return Succeeded(channel.status_) ? count : CURL_WRITEFUNC_ERROR;
}

void HttpChannel::OnTransferDone(CURLcode code) {
  const Ref<HttpChannel> keep_alive(this);
  // A response without a body never reaches OnBody, so its headers are judged here.
  if (state_ == State::Requesting && Succeeded(status_) && code == CURLE_OK) BeginResponse();
  // This comes before the code is translated, because a repeat usually ends its transfer with a
  // deliberate write error.
  if (state_ == State::Repeating) return SendRequest();
  Fail(curl::Translate(code));
  if (state_ == State::Receiving && EndsShort(response_, delivered_)) Fail(Result::NetInterrupted);
  // Has to precede Finish, which closes the cached copy.
  if (from_cache_) DeliverCachedBody();
  Finish();
}

void HttpChannel::BeginResponse() {
  HttpResponse response = ReadResponse(handle_.get());
  if (IsRedirect(response.status) && response.headers.contains("location")) {
    Fail(FollowRedirect(response.Header("location")));
    if (Succeeded(status_)) state_ = State::Repeating;
    return;
  }
  const bool wrong_part = IsWrongPart(response, resume_at_, resumed_entity_);
  // Asks again for the whole content. With resume_at_ at 0 this branch cannot be taken twice.
  if (resume_at_ > 0 && (wrong_part || MayRefuseRange(response.status))) {
    resume_at_ = 0;
    resumed_entity_.clear();
    state_ = State::Repeating;
    return;
  }
  // A part that nobody asked for, and which is not the whole content either, cannot be cured by
  // asking again.
  if (wrong_part) return Fail(Result::HttpError);
  // With a caller's own "If-None-Match" cached_ is null, so the 304 passes through as the
  // response.
  from_cache_ = cached_ && response.status == HttpNotModified;
  if (response.status == HttpOk && !bypass_cache_) cache_writer_ = CacheWriter::Start(uri_->spec(), response);
  response_ = from_cache_ ? cached_->response : std::move(response);
  AnnounceStart();
}

Result HttpChannel::FollowRedirect(const std::string& location) {
  if (++redirects_ > MaxRedirects) return Result::RedirectLoop;
  const auto target = MakeRef<Uri>();
  // The location may be relative, so it is resolved against the present URI, which is replaced
  // only once the target has passed both checks.
  TRY(target->Parse(location, uri_));
  if (!target->is_http()) return Result::UnknownProtocol;
  uri_ = target;
  return Result::Ok;
}

void HttpChannel::AnnounceStart() {
  state_ = State::Receiving;
  Fail(listener_->OnStartRequest(this, context_));
}

void HttpChannel::Deliver(std::string_view bytes) {
  if (Failed(status_) || bytes.empty()) return;
  if (cache_writer_) cache_writer_->Append(bytes);
  block_->ShareData(bytes);
  Fail(listener_->OnDataAvailable(this, context_, block_, delivered_, bytes.size()));
  // The bytes belong to libcurl or to a local block, so a listener that holds on to the stream
  // must find it empty afterwards.
  block_->ShareData({});
  // Offsets count from 0 in this response, even when the request began at a later byte.
  delivered_ += bytes.size();
}

void HttpChannel::DeliverCachedBody() {
  char block[16 * 1024];
  // The last read comes up short and sets the end-of-file and fail bits, which ends the loop; an
  // empty block is ignored by Deliver. Only the bad bit, checked below, means a read error.
  while (Succeeded(status_) && cached_->body) {
    Deliver({block, static_cast<size_t>(cached_->body.read(block, sizeof block).gcount())});
  }
  if (cached_->body.bad()) Fail(Result::FileCorrupted);
}

// Keeps the first failure.
void HttpChannel::Fail(Result status) {
  if (Failed(status)) Cancel(status);
}

void HttpChannel::EndTransfer() {
  watchdog_.Stop();
  if (handle_) client_->Remove(handle_.get());
  handle_ = nullptr;
  cached_ = nullptr;
}

void HttpChannel::Finish() {
  // A posted Finish may find that OnTransferDone has already ended the request.
  if (state_ == State::Ended) return;
  EndTransfer();
  // A request that failed before its response still owes the listener a start, during which
  // GetResponseStatus answers NotAvailable.
  if (state_ != State::Receiving) AnnounceStart();
  state_ = State::Ended;
  client_->Dismiss(this);

  // Moving self_ out breaks the cycle of the channel owning itself, while the local reference
  // keeps it alive through the lines below.
  const Ref<HttpChannel> keep_alive = std::move(self_);
  const Ref<nsISupports> context = std::move(context_);
  const Result accepted = std::exchange(listener_, nullptr)->OnStopRequest(this, context, status_);
  // The copy is committed only after the listener has accepted the end; otherwise destroying the
  // writer deletes the draft.
  if (cache_writer_ && Succeeded(status_) && Succeeded(accepted)) cache_writer_->Commit();
  cache_writer_ = nullptr;
}

}  // namespace nalto
