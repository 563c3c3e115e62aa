/*
 * Runs a TLS server on the loopback interface that serves one client at a time, records the first
 * bytes a client sends and answers with a fixed stream. Station forwards to Server, whose
 * constructor binds the socket, learns its port and starts the accepting thread. That thread and
 * the station's user share the greetings, the current client and the stop flag under one mutex,
 * while has_sent is atomic. The destructor wakes the thread by shutting both sockets down, then
 * joins it.
 */
#include "platform/testing/station.h"

#include <netinet/in.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "platform/component/owned.h"

namespace nalto::test {
namespace {

constexpr size_t GreetingSize = 8;

template <auto Free, class T>
Owned<T, Free> FromPem(T* (*read)(BIO*, T**, pem_password_cb*, void*), const std::string& pem) {
  // The BIO reads the string's memory in place, so the PEM text must outlive it.
  const Owned<BIO, BIO_free> text(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  return Owned<T, Free>(read(text.get(), nullptr, nullptr, nullptr));
}

}  // namespace

class Station::Server {
 public:
  Server(std::string stream, Then then, const Certificates& certificates)
      : stream_(std::move(stream)), then_(then) {
    // The context takes its own references, so the temporary certificate and key can be freed
    // after each call.
    SSL_CTX_use_certificate(context_.get(), FromPem<X509_free>(PEM_read_bio_X509, certificates.server).get());
    SSL_CTX_use_PrivateKey(context_.get(),
                           FromPem<EVP_PKEY_free>(PEM_read_bio_PrivateKey, certificates.server_key).get());

    // Port 0 lets the kernel pick a free port, which getsockname then reports.
    sockaddr_in address{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
    socklen_t size = sizeof address;
    auto* const name = reinterpret_cast<sockaddr*>(&address);
    if (bind(listener_, name, size) != 0 || listen(listener_, 1) != 0 ||
        getsockname(listener_, name, &size) != 0) {
      throw std::runtime_error("the station cannot listen");
    }
    port = ntohs(address.sin_port);
    // Comes after the last throw above, because destroying a joinable std::thread would end the
    // process.
    thread_ = std::thread([this] { Run(); });
  }

  ~Server() {
    {
      const std::lock_guard lock(mutex);
      stopping_ = true;
      // Shutting down wakes a blocked accept4 or SSL_read, yet keeps the descriptor numbers taken
      // until the thread has finished with them.
      shutdown(listener_, SHUT_RDWR);
      shutdown(client_, SHUT_RDWR);
    }
    thread_.join();
    close(listener_);
  }

  int port = 0;
  std::atomic<bool> has_sent = false;
  std::mutex mutex;
  std::vector<std::string> greetings;  // Guarded by the mutex.

 private:
  void Run() {
    sigset_t broken_pipe;
    sigemptyset(&broken_pipe);
    sigaddset(&broken_pipe, SIGPIPE);
    // A write to a client that has gone now gives an error instead of a signal that ends the
    // process.
    pthread_sigmask(SIG_BLOCK, &broken_pipe, nullptr);

    for (int client = 0; (client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0; close(client)) {
      if (NoteClient(client)) Serve(client);
      // Forgets the client before the loop closes it, so that the destructor cannot shut down a
      // reused descriptor number.
      NoteClient(-1);
    }
  }

  // False when the station is stopping.
  bool NoteClient(int client) {
    // One lock covers both steps: either the destructor finds this client and shuts it down, or
    // the client is turned away here.
    const std::lock_guard lock(mutex);
    client_ = client;
    return !stopping_;
  }

  void Serve(int client) {
    const Owned<SSL, SSL_free> tls(SSL_new(context_.get()));
    SSL_set_fd(tls.get(), client);
    if (SSL_accept(tls.get()) != 1) return;

    std::string greeting;
    char letter = 0;
    while (greeting.size() < GreetingSize && SSL_read(tls.get(), &letter, 1) == 1) greeting += letter;
    if (greeting.empty()) return;
    {
      const std::lock_guard lock(mutex);
      greetings.push_back(greeting);
    }

    SSL_write(tls.get(), stream_.data(), static_cast<int>(stream_.size()));
    has_sent = true;
    // Holds the connection open until the client closes it or the destructor shuts it down.
    while (then_ == Then::Wait && SSL_read(tls.get(), &letter, 1) == 1) {
    }
    SSL_shutdown(tls.get());
  }

  const std::string stream_;
  const Then then_;
  const Owned<SSL_CTX, SSL_CTX_free> context_{SSL_CTX_new(TLS_server_method())};
  const int listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int client_ = -1;        // Guarded by the mutex.
  bool stopping_ = false;  // Guarded by the mutex.
  std::thread thread_;
};

Station::Station(std::string stream, Then then, const Certificates& certificates)
    : server_(std::make_unique<Server>(std::move(stream), then, certificates)) {}

Station::~Station() = default;

int Station::port() const { return server_->port; }

bool Station::has_sent() const { return server_->has_sent; }

std::vector<std::string> Station::greetings() const {
  const std::lock_guard lock(server_->mutex);
  return server_->greetings;
}

}  // namespace nalto::test
