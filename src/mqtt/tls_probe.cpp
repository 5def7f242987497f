/*
 * Finds out why a TLS connection to a broker fails by making one of its own and sorting the
 * outcome into a TlsFault. probeTls() first tries plain TCP, then runs handshake(), which connects
 * again, lets the handshake finish whatever the certificate is, and reads the verdict afterwards.
 * speaksTls() uses the same handshake but ignores the verdict. Calls block on the network, and
 * each closes its own sockets.
 */
#include "mqtt/tls_probe.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "model/words.h"

namespace veltrow::mqtt {
namespace {

// Applies to each address tried and to each blocking read or write, not to the whole probe: a host
// with two addresses that do not answer takes about 6 seconds. The name lookup is outside it.
constexpr int kTimeoutMs = 3000;

// A TCP connection to the endpoint with a time limit; -1 when none could be made.
int connectTo(const Endpoint& endpoint) {
  addrinfo hints{};
  // The family stays unspecified, so both IPv4 and IPv6 addresses are tried, in the order the
  // resolver gives.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(endpoint.port);
  if (::getaddrinfo(endpoint.host.c_str(), port.c_str(), &hints, &found) != 0) return -1;
  int fd = -1;
  for (addrinfo* a = found; a != nullptr; a = a->ai_next) {
    // Non-blocking, so that connect() returns at once and poll() can set the time limit instead of
    // the system's much longer one.
    fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    bool connected = ::connect(fd, a->ai_addr, a->ai_addrlen) == 0;
    if (!connected && errno == EINPROGRESS) {
      pollfd p{fd, POLLOUT, 0};
      int error = 0;
      socklen_t length = sizeof error;
      // A socket also becomes writable when its connection fails, so SO_ERROR must be read to tell
      // a refusal from success.
      connected = ::poll(&p, 1, kTimeoutMs) == 1 &&
                  ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    }
    if (connected) break;
    ::close(fd);
    // Reset so that a failure at the last address returns -1 and not a closed descriptor.
    fd = -1;
  }
  ::freeaddrinfo(found);
  if (fd >= 0) {
    // The handshake blocks, within the time limit.
    const int flags = ::fcntl(fd, F_GETFL);
    // The send and receive limits below matter only to a blocking socket; a non-blocking one would
    // make SSL_connect() give up before the peer could answer.
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    timeval limit{kTimeoutMs / 1000, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  }
  return fd;
}

struct Handshake {
  bool completed = false;
  bool answered = false;  // the port sent its certificate
  long verify = X509_V_OK;
};

// A result left at its defaults means that nothing answered with TLS, whether the TCP connection,
// the OpenSSL setup or the handshake failed. The caller gets the certificate's verdict in
// `verify`, which counts only when `completed` is set.
Handshake handshake(const Settings& settings) {
  Handshake result;
  const int fd = connectTo(settings.endpoint);
  if (fd < 0) return result;
  const std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> context(SSL_CTX_new(TLS_client_method()),
                                                                  &SSL_CTX_free);
  if (!context) {
    ::close(fd);
    return result;
  }
  if (settings.caFile) {
    SSL_CTX_load_verify_locations(context.get(), settings.caFile->c_str(), nullptr);
  } else {
    SSL_CTX_load_verify_locations(context.get(), nullptr, "/etc/ssl/certs");
  }
  if (settings.certFile && settings.keyFile) {
    SSL_CTX_use_certificate_chain_file(context.get(), settings.certFile->c_str());
    SSL_CTX_use_PrivateKey_file(context.get(), settings.keyFile->c_str(), SSL_FILETYPE_PEM);
  }
  // Verified after the handshake, so the result names what is wrong.
  SSL_CTX_set_verify(context.get(), SSL_VERIFY_NONE, nullptr);
  const std::unique_ptr<SSL, decltype(&SSL_free)> ssl(SSL_new(context.get()), &SSL_free);
  if (!ssl) {
    ::close(fd);
    return result;
  }
  const std::string& host = settings.endpoint.host;
  in6_addr ignored{};
  // An address literal is matched against the certificate's IP entries, a name against its DNS
  // names. Only a name is sent as SNI, which does not allow literal addresses.
  const bool literal = ::inet_pton(AF_INET, host.c_str(), &ignored) == 1 ||
                       ::inet_pton(AF_INET6, host.c_str(), &ignored) == 1;
  X509_VERIFY_PARAM* param = SSL_get0_param(ssl.get());
  if (literal) {
    X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str());
  } else {
    X509_VERIFY_PARAM_set1_host(param, host.c_str(), 0);
    SSL_set_tlsext_host_name(ssl.get(), host.c_str());
  }
  // SSL_set_fd() leaves the descriptor with the caller, so freeing `ssl` does not close it.
  SSL_set_fd(ssl.get(), fd);
  ERR_clear_error();
  result.completed = SSL_connect(ssl.get()) == 1;
  // A certificate read means the port speaks TLS, whatever went wrong after it.
  X509* peer = SSL_get1_peer_certificate(ssl.get());
  result.answered = result.completed || peer != nullptr;
  // The get1 call took a reference of its own, which must be freed; a null pointer is accepted.
  X509_free(peer);
  result.verify = SSL_get_verify_result(ssl.get());
  ERR_clear_error();
  // Only after a completed handshake: OpenSSL forbids a shutdown on a connection that failed
  // fatally.
  if (result.completed) SSL_shutdown(ssl.get());
  ::close(fd);
  return result;
}

}  // namespace

TlsFault probeTls(const Settings& settings) {
  // handshake() returns the same result for no connection as for no TLS answer, so this first
  // connection is what tells unreachable from notTls.
  const int fd = connectTo(settings.endpoint);
  if (fd < 0) return TlsFault::unreachable;
  ::close(fd);
  const Handshake h = handshake(settings);
  if (!h.completed) return h.answered ? TlsFault::otherTls : TlsFault::notTls;
  // Reached only with a completed handshake. A self-signed certificate that the loaded CAs do not
  // include, for example, has a code of its own and ends at the default, unknownCa.
  switch (h.verify) {
    case X509_V_OK:
      return TlsFault::none;
    case X509_V_ERR_CERT_HAS_EXPIRED:
    case X509_V_ERR_CERT_NOT_YET_VALID:
      return TlsFault::expired;
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
      return TlsFault::wrongHost;
    default:
      return TlsFault::unknownCa;
  }
}

bool speaksTls(const Endpoint& endpoint) {
  Settings settings;
  settings.endpoint = endpoint;
  const Handshake h = handshake(settings);
  return h.completed || h.answered;
}

std::string tlsFaultText(TlsFault fault, const Endpoint& endpoint) {
  const std::string broker = endpoint.text();
  switch (fault) {
    case TlsFault::expired:
      return Words::trf("The broker {} was refused: its certificate has expired.", broker);
    case TlsFault::wrongHost:
      return Words::trf("The broker {} was refused: its certificate does not name “{}”.", broker,
                        endpoint.host);
    case TlsFault::unknownCa:
      return Words::trf("The broker {} was refused: its certificate is not signed by the given CA.",
                        broker);
    case TlsFault::notTls:
      return Words::trf(
          "The broker {} does not speak TLS on port {}: use an “mqtt://” address or the broker’s "
          "TLS port.",
          broker, endpoint.port);
    case TlsFault::otherTls:
      return Words::trf("The broker {} was refused: the TLS handshake failed.", broker);
    case TlsFault::none:
    case TlsFault::unreachable:
      break;
  }
  return "";
}

}  // namespace veltrow::mqtt
