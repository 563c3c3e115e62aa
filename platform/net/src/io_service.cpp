/*
 * Turns texts into URIs and URIs into channels. The scheme chooses the channel: HTTP gets one that
 * works through the shared client, while a URI that names a local file gets a FileChannel, which
 * only opens streams. The client is made on first need and closed at shutdown or with the service,
 * whichever comes first.
 */
#include "platform/net/src/io_service.h"

#include "platform/net/src/escaping.h"
#include "platform/net/src/http_channel.h"
#include "platform/services/file.h"

namespace nalto {
namespace {

// A local file needs no waiting, so it is only ever opened as a stream.
class FileChannel final : public Implements<nsIChannel> {
 public:
  FileChannel(Uri* uri, std::string path) : uri_(uri), path_(std::move(path)) {}

  Result GetStatus(Result* status) override { return Answer(status, Result::Ok); }
  Result Cancel(Result) override { return Result::Ok; }
  Result GetOriginalURI(nsIURI** uri) override { return uri_.CopyTo(uri); }
  Result GetURI(nsIURI** uri) override { return uri_.CopyTo(uri); }
  Result SetLoadFlags(uint32_t) override { return Result::Ok; }
  Result AsyncOpen(nsIStreamListener*, nsISupports*) override { return Result::NotImplemented; }

  // A missing or unreadable file shows here, not when the channel is made. Each call opens the
  // file anew, so the streams share no position.
  Result Open(nsIInputStream** stream) override {
    const auto file = MakeRef<FileInputStream>();
    TRY(file->Open(path_));
    return file.CopyTo(stream);
  }

 private:
  const Ref<Uri> uri_;
  const std::string path_;
};

}  // namespace

IoService::~IoService() {
  // HTTP channels hold references to the client too, so letting go of it here would not by itself
  // end their requests.
  if (client_) client_->Close();
}

Result IoService::NewURI(std::string_view spec, nsIURI* base, nsIURI** uri) {
  const auto made = MakeRef<Uri>();
  TRY(made->Parse(spec, base));
  return made.CopyTo(uri);
}

Result IoService::NewChannelFromURI(nsIURI* uri, nsIChannel** channel) {
  if (!uri) return Result::NullPointer;
  // A copy, because the caller may go on changing its own.
  std::string spec;
  TRY(uri->GetSpec(spec));
  const auto copy = MakeRef<Uri>();
  TRY(copy->Parse(spec, nullptr));
  if (copy->is_http()) return MakeRef<HttpChannel>(Client(), copy).CopyTo(channel);

  std::string path;
  // Fails for a scheme other than "file" and "chrome", so that no channel is made for it.
  TRY(copy->GetLocalPath(path));
  return MakeRef<FileChannel>(copy, path).CopyTo(channel);
}

Result IoService::GetURLSpecFromFile(nsIFile* file, std::string& spec) {
  if (!file) return Result::NullPointer;
  std::string path;
  TRY(file->GetNativePath(path));
  // A '%', '?' or '#' in the path is escaped, so that Uri::GetLocalPath gets the same path back
  // from the URL.
  return Answer(&spec, "file://" + PercentEscape(path, "/-._~"));
}

HttpClient* IoService::Client() {
  if (!client_) {
    client_ = MakeRef<HttpClient>();
    if (const auto observers = GetService<nsIObserverService>(ObserverServiceContractId)) {
      observers->AddObserver(client_, ShutdownTopic);
    }
  }
  return client_;
}

Result NetUtil::EscapeString(std::string_view text, EscapeType, std::string& escaped) {
  return Answer(&escaped, PercentEscape(text, "*-._"));
}

Result NetUtil::UnescapeString(std::string_view escaped, std::string& text) {
  return Answer(&text, PercentUnescape(escaped));
}

}  // namespace nalto
