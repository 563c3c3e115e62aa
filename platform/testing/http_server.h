// A web server on loopback, on threads of its own. It answers what it was told to and notes what it was
// asked. Link nalto_web_testing.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/testing/certificates.h"

namespace nalto::test {

struct Reply {
  enum Ranges { Honour, Ignore, Refuse };

  int status = 200;
  std::string body;
  size_t repeats = 1;  // The body is sent this often over, which makes a large file out of little memory.
  std::map<std::string, std::string> headers;
  std::string etag;                   // A request that names it gets a 304.
  std::optional<size_t> cut_after;    // The connection closes at this offset of the body.
  std::optional<size_t> stall_after;  // The server falls silent at this offset, until it is destroyed.
  bool chunked = false;               // No length is stated.
  bool until_close = false;           // No length is stated, and the end of the connection ends the body.
  Ranges ranges = Honour;             // Honour sends the whole body for an If-Range of another version.
  bool ignore_if_range = false;       // Honours a range whatever the If-Range says.
};

// A file before and after it changed on the server, in each way that a resumed download must notice: a new
// ETag or a new Last-Modified, from a server that honours If-Range and from one that ignores it. The bodies
// are left to the caller.
struct FileChange {
  std::string name;
  Reply before, after;
};
std::vector<FileChange> FileChanges();

struct Request {
  // Empty when there is none.
  std::string Header(const std::string& name) const { return headers.contains(name) ? headers.at(name) : ""; }

  std::string target;  // The path and the query, as they were sent.
  std::map<std::string, std::string> headers;
};

class HttpServer {
 public:
  enum Security { Plain, Tls };  // With TestCertificates.

  explicit HttpServer(Security security = Plain);
  ~HttpServer();

  // Replaces the reply for a path, which is matched unescaped and without the query. Others get a 404.
  void Serve(const std::string& path, Reply reply);

  int port() const;
  std::string Url(const std::string& path, const std::string& host = "localhost") const;

  std::vector<Request> Requests() const;
  std::vector<std::string> Targets() const;

 private:
  class Implementation;

  const std::unique_ptr<Implementation> implementation_;
};

}  // namespace nalto::test
