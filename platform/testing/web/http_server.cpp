/*
 * Runs an HTTP or HTTPS server on a free loopback port, on a thread of its own, and answers from a
 * table that a test may change meanwhile. A handler takes requests before the library's routing:
 * NoteAndFind records the request and picks a reply under the mutex, Respond settles status and
 * headers, and Send writes the body. Stored replies are shared and constant, so a transfer under
 * way keeps its own when Serve replaces the entry.
 */
#include "platform/testing/http_server.h"

#include <httplib.h>

#include <latch>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/testing/files.h"

namespace nalto::test {
namespace {

std::unique_ptr<httplib::Server> MakeServer(HttpServer::Security security) {
  if (security == HttpServer::Plain) return std::make_unique<httplib::Server>();
  const TempFolder folder;
  WriteFile(folder / "server.pem", TestCertificates().server);
  WriteFile(folder / "key.pem", TestCertificates().server_key);
  return std::make_unique<httplib::SSLServer>((folder / "server.pem").c_str(), (folder / "key.pem").c_str());
}

}  // namespace

class HttpServer::Implementation {
 public:
  explicit Implementation(Security kind) : security(kind), server_(MakeServer(kind)) {
    // An idle connection would hold up the end of the test.
    server_->set_keep_alive_max_count(1);
    server_->set_tcp_nodelay(true);
    server_->set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
      Respond(request, response);
      return httplib::Server::HandlerResponse::Handled;
    });
    port = server_->bind_to_any_port("127.0.0.1");
    if (port <= 0) throw std::runtime_error("cannot listen on loopback");
    thread_ = std::jthread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::yield();
  }

  ~Implementation() {
    // A stalled reply waits on the latch in one of the library's threads, and the server cannot
    // end before that thread is let go.
    ending_.count_down();
    server_->stop();
  }

  const Security security;
  int port = 0;
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<const Reply>> replies;  // Guarded by the mutex.
  std::vector<Request> requests;                                // Guarded by the mutex.

 private:
  std::shared_ptr<const Reply> NoteAndFind(const httplib::Request& request) {
    const std::scoped_lock lock(mutex);
    requests.push_back({request.target, {request.headers.begin(), request.headers.end()}});
    // Found by the path alone, so /a?x=1 gets the reply of /a, while the note above keeps the
    // whole target.
    const auto found = replies.find(request.path);
    return found == replies.end() ? std::make_shared<Reply>(Reply{.status = 404}) : found->second;
  }

  void Respond(const httplib::Request& request, httplib::Response& response) {
    const std::shared_ptr<const Reply> reply = NoteAndFind(request);
    response.status = reply->status;
    response.headers.insert(reply->headers.begin(), reply->headers.end());
    if (!reply->etag.empty()) response.set_header("ETag", reply->etag);

    // Taken away, or the library would apply them to every reply.
    const httplib::Ranges ranges = std::exchange(const_cast<httplib::Request&>(request).ranges, {});
    const size_t size = reply->body.size() * reply->repeats;
    size_t first = 0;
    if (reply->status == 200 && !reply->etag.empty() &&
        request.get_header_value("If-None-Match") == reply->etag) {
      response.status = 304;
    } else if (reply->status == 200 && !ranges.empty() && reply->ranges != Reply::Ignore &&
               (reply->ignore_if_range || IsCurrent(*reply, request.get_header_value("If-Range")))) {
      // The start of the first range is used and its end is not: bytes=200-299 of 1,000 bytes is
      // answered with 200 to 999. A start at or past the end gets 416.
      first = ranges.front().first;
      response.status = reply->ranges == Reply::Honour && first < size ? 206 : 416;
    }
    if (response.status == 304 || response.status == 416 || size == 0) return;
    if (response.status == 206) {
      response.set_header("Content-Range", "bytes " + std::to_string(first) + "-" + std::to_string(size - 1) +
                                               "/" + std::to_string(size));
    }

    // The library calls this after Respond has returned, so it holds a share of the reply. Send
    // writes the rest of the body in one call, so the offset is not used.
    const auto send = [this, reply, first](size_t, httplib::DataSink& sink) {
      return Send(*reply, first, sink);
    };
    constexpr const char* Type = "application/octet-stream";
    if (reply->chunked) {
      response.set_chunked_content_provider(Type, send);
    } else if (reply->until_close) {
      response.set_content_provider(Type, send);
    } else {
      response.set_content_provider(
          size - first, Type,
          [send](size_t offset, size_t, httplib::DataSink& sink) { return send(offset, sink); });
    }
  }

  // Whether a request's If-Range, if it has one, names the version that the reply has.
  static bool IsCurrent(const Reply& reply, const std::string& if_range) {
    const auto modified = reply.headers.find("Last-Modified");
    // A request without If-Range comes here with an empty string and counts as current.
    return if_range.empty() || if_range == reply.etag ||
           (modified != reply.headers.end() && if_range == modified->second);
  }

  bool Send(const Reply& reply, size_t first, httplib::DataSink& sink) {
    const size_t size = reply.body.size() * reply.repeats;
    const size_t end = std::min({size, reply.cut_after.value_or(size), reply.stall_after.value_or(size)});
    for (size_t at = first; at < end;) {
      // The body is repeated without being copied: with 1,000 bytes three times over and a start
      // at 1,500, the pieces are 500 and then 1,000 bytes. Respond has returned already for an
      // empty body, so the remainder is defined.
      const std::string_view piece = std::string_view(reply.body).substr(at % reply.body.size(), end - at);
      if (!sink.write(piece.data(), piece.size())) return false;
      at += piece.size();
    }
    if (reply.stall_after) ending_.wait();
    // A reply cut short gets no end mark, and the false below makes the library drop the
    // connection, so a client that expects a length or a last chunk sees the break.
    if (end == size && (reply.chunked || reply.until_close)) sink.done();
    return end == size;
  }

  std::latch ending_{1};
  const std::unique_ptr<httplib::Server> server_;
  // Declared last and so joined first, while the server and the latch that it uses still exist.
  std::jthread thread_;
};

std::vector<FileChange> FileChanges() {
  const auto modified = [](const char* day) {
    return std::map<std::string, std::string>{{"Last-Modified", day}};
  };
  std::vector<FileChange> changes;
  // Both kinds of change come in two forms. With If-Range heeded the new file is sent whole; with
  // it ignored, a range of the new file may follow bytes of the old.
  for (const bool ignore_if_range : {false, true}) {
    const std::string server = ignore_if_range ? ", If-Range ignored" : "";
    changes.push_back(
        {"a new ETag" + server, {.etag = "\"1\""}, {.etag = "\"2\"", .ignore_if_range = ignore_if_range}});
    changes.push_back({"a new Last-Modified" + server,
                       {.headers = modified("Mon")},
                       {.headers = modified("Tue"), .ignore_if_range = ignore_if_range}});
  }
  return changes;
}

HttpServer::HttpServer(Security security) : implementation_(std::make_unique<Implementation>(security)) {}

HttpServer::~HttpServer() = default;

void HttpServer::Serve(const std::string& path, Reply reply) {
  const std::scoped_lock lock(implementation_->mutex);
  implementation_->replies[path] = std::make_shared<Reply>(std::move(reply));
}

int HttpServer::port() const { return implementation_->port; }

std::string HttpServer::Url(const std::string& path, const std::string& host) const {
  return (implementation_->security == Tls ? "https://" : "http://") + host + ":" + std::to_string(port()) +
         path;
}

std::vector<Request> HttpServer::Requests() const {
  // The copy is made under the lock, so the caller can read it while more requests arrive.
  const std::scoped_lock lock(implementation_->mutex);
  return implementation_->requests;
}

std::vector<std::string> HttpServer::Targets() const {
  std::vector<std::string> targets;
  for (const Request& request : Requests()) targets.push_back(request.target);
  return targets;
}

}  // namespace nalto::test
