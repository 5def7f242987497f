/*
 * Runs one connection to an MQTT broker through libmosquitto and keeps a one-sentence status of
 * it. start() checks the settings, prepares the handle and last starts the library's thread; from
 * then on the static callbacks get the Client back from `self`, update the status and call the
 * handlers. Callers and that thread share the status, so it is read and written under its lock.
 * stop() undoes start() and also runs from the destructor.
 */
#include "mqtt/client.h"

#include <mosquitto.h>

#include <cstring>
#include <fstream>

#include "model/words.h"
#include "mqtt/tls_probe.h"

namespace veltrow::mqtt {
namespace {

// Seconds between reconnect attempts: doubling from the first to the last.
constexpr unsigned kFirstRetry = 1;
constexpr unsigned kLastRetry = 16;
// In seconds: a link idle for this long is pinged, which is how a silently dead connection comes
// to light.
constexpr int kKeepAlive = 10;

// libmosquitto's global set-up, once per process and never undone while clients may exist.
void initLibrary() {
  // A function-local static is initialised once even when two threads build clients at the same
  // time.
  static const int once = mosquitto_lib_init();
  (void)once;
}

// Tries to open the file, so that a wrong path is reported by name and not as a general TLS error
// later. No file set is no error, and the contents are not looked at.
std::optional<SettingsError> unreadable(const std::optional<std::string>& file,
                                        std::string_view what) {
  if (!file) return std::nullopt;
  std::ifstream in(*file);
  if (in) return std::nullopt;
  return SettingsError{"Cannot read the " + std::string(what) + " \u201C" + *file + "\u201D."};
}

}  // namespace

Client::Client(Settings settings, std::string clientId, bool cleanSession)
    : settings_(std::move(settings)), clientId_(std::move(clientId)), cleanSession_(cleanSession) {
  initLibrary();
}

Client::~Client() {
  stop();
}

// The settings are checked before anything is created, so an early return leaves handle_ null. A
// call while already running returns without an error and ignores the new handlers and will.
std::optional<SettingsError> Client::start(Handlers handlers, std::optional<Will> will) {
  if (running_) return std::nullopt;
  const Endpoint& endpoint = settings_.endpoint;
  if (!endpoint.tls && (settings_.caFile || settings_.certFile))
    return SettingsError{"A CA file or client certificate needs an \u201Cmqtts://\u201D address."};
  if (settings_.certFile.has_value() != settings_.keyFile.has_value())
    return SettingsError{"A client certificate needs its key, and a key its certificate."};
  if (auto e = unreadable(settings_.caFile, "CA file")) return e;
  if (auto e = unreadable(settings_.certFile, "client certificate")) return e;
  if (auto e = unreadable(settings_.keyFile, "client key")) return e;
  if (settings_.password && endpoint.user.empty())
    return SettingsError{"A password needs a user name in the broker address: "
                         "\u201Cmqtts://user@host\u201D."};

  // The callbacks read handlers_ on the network thread without a lock, so it is filled before that
  // thread exists.
  handlers_ = std::move(handlers);
  // `this` comes back as `self` in the callbacks, so the Client has to stay at its address for as
  // long as the handle lives.
  handle_ = mosquitto_new(clientId_.c_str(), cleanSession_, this);
  if (handle_ == nullptr) return SettingsError{"Cannot set up the MQTT client."};
  mosquitto_int_option(handle_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
  // Small messages that someone waits for: not held back to be sent with the next.
  mosquitto_int_option(handle_, MOSQ_OPT_TCP_NODELAY, 1);
  mosquitto_connect_callback_set(handle_, &Client::onConnect);
  mosquitto_disconnect_callback_set(handle_, &Client::onDisconnect);
  mosquitto_publish_callback_set(handle_, &Client::onPublish);
  mosquitto_message_callback_set(handle_, &Client::onMessage);
  mosquitto_log_callback_set(handle_, &Client::onLog);
  mosquitto_reconnect_delay_set(handle_, kFirstRetry, kLastRetry, true);

  // For failures once the handle exists: with handle_ null again, publish(), subscribe() and
  // stop() see no client, and start() can be called anew.
  auto fail = [&](std::string text) {
    mosquitto_destroy(handle_);
    handle_ = nullptr;
    return SettingsError{std::move(text)};
  };
  if (!endpoint.user.empty()) {
    const char* password = settings_.password ? settings_.password->c_str() : nullptr;
    if (mosquitto_username_pw_set(handle_, endpoint.user.c_str(), password) != MOSQ_ERR_SUCCESS)
      return fail("Cannot use the user name \u201C" + endpoint.user + "\u201D.");
  }
  if (endpoint.tls) {
    // Without a CA file, the system's trusted certificates vouch for the broker.
    const char* ca = settings_.caFile ? settings_.caFile->c_str() : nullptr;
    // The library needs a CA file or a CA directory, so exactly one of the two is non-null.
    const char* caPath = ca == nullptr ? "/etc/ssl/certs" : nullptr;
    const int rc = mosquitto_tls_set(handle_, ca, caPath,
                                     settings_.certFile ? settings_.certFile->c_str() : nullptr,
                                     settings_.keyFile ? settings_.keyFile->c_str() : nullptr,
                                     nullptr);
    if (rc != MOSQ_ERR_SUCCESS)
      return fail("Cannot use the TLS files: " + std::string(mosquitto_strerror(rc)) + ".");
  }
  // The will travels in the connect packet and so must be set before connecting. The broker
  // publishes it when the link ends without a clean disconnect; the 1 is its QoS.
  if (will) {
    const OutMessage& m = will->message;
    mosquitto_will_set(handle_, m.topic.c_str(), static_cast<int>(m.payload.size()),
                       m.payload.data(), 1, will->retain);
  }
  // Set before the thread starts; later, it could overwrite a newer status from onConnect().
  setStatus(LinkState::connecting, Words::trf("Connecting to {}.", endpoint.text()));
  // A broker that is down now is tried again by the network thread, with the back-off.
  const int rc = mosquitto_connect_async(handle_, endpoint.host.c_str(), endpoint.port, kKeepAlive);
  // Only arguments the library cannot use end the start here. Other failures just change the
  // status, and the loop is started all the same.
  if (rc == MOSQ_ERR_INVAL) return fail("Cannot connect to " + endpoint.text() + ".");
  if (rc != MOSQ_ERR_SUCCESS)
    setStatus(LinkState::unreachable,
              Words::trf("The broker {} cannot be reached; trying again.", endpoint.text()));
  if (mosquitto_loop_start(handle_) != MOSQ_ERR_SUCCESS)
    return fail("Cannot start the MQTT client's thread.");
  running_ = true;
  return std::nullopt;
}

// The id the library writes to `mid` is the one onPublish() later passes on, so a caller can match
// the two. The payload goes with its length and may hold zero bytes.
bool Client::publish(const OutMessage& message, int qos, bool retain, int* mid) {
  if (handle_ == nullptr) return false;
  return mosquitto_publish(handle_, mid, message.topic.c_str(),
                           static_cast<int>(message.payload.size()), message.payload.data(), qos,
                           retain) == MOSQ_ERR_SUCCESS;
}

bool Client::subscribe(std::string_view pattern, int qos) {
  if (handle_ == nullptr) return false;
  // A string_view need not end in a zero byte, but the library takes a C string.
  const std::string text(pattern);
  return mosquitto_subscribe(handle_, nullptr, text.c_str(), qos) == MOSQ_ERR_SUCCESS;
}

// The order matters: the disconnect lets the loop end, the join makes sure the thread no longer
// uses the handle, and only then is it destroyed. Without a handle this does nothing, so the
// destructor may follow an earlier stop() or a failed start().
void Client::stop() {
  if (handle_ == nullptr) return;
  mosquitto_disconnect(handle_);
  // Forced: a thread waiting out its back-off is not waited for.
  mosquitto_loop_stop(handle_, running_ && status().state != LinkState::connected);
  mosquitto_destroy(handle_);
  handle_ = nullptr;
  running_ = false;
  setStatus(LinkState::idle, Words::trf("Disconnected from {}.", settings_.endpoint.text()));
}

// Returns a copy, since the network thread may replace the status once the lock is released.
LinkStatus Client::status() const {
  const std::lock_guard lock(statusLock_);
  return status_;
}

void Client::setStatus(LinkState state, std::string text) {
  const std::lock_guard lock(statusLock_);
  status_ = LinkStatus{state, std::move(text)};
}

// Runs for refusals too. Any answer sets answered_, which keeps onDisconnect() from probing a
// broker that has already replied.
void Client::onConnect(mosquitto*, void* self, int rc) {
  auto* client = static_cast<Client*>(self);
  const std::string address = client->settings_.endpoint.text();
  client->answered_ = true;
  if (rc == 0) {
    // Set before the handler runs, so that a handler asking for status() sees the link as
    // connected.
    client->setStatus(LinkState::connected, Words::trf("Connected to {}.", address));
    if (client->handlers_.connected) client->handlers_.connected();
    return;
  }
  // In MQTT 3.1.1, 4 is a bad user name or password and 5 is not authorised.
  if (rc == 4 || rc == 5) {
    client->setStatus(
        LinkState::refused,
        Words::trf("The broker {} refused the login: check the user name and the password.",
                   address));
  } else {
    client->setStatus(LinkState::refused,
                      Words::trf("The broker {} refused the connection: {}.", address,
                                 mosquitto_connack_string(rc)));
  }
}

// The lost handler runs first and whatever the cause, our own disconnect included. A refusal or
// TLS fault already in the status says more than a lost link, so it is kept while the library
// retries.
void Client::onDisconnect(mosquitto*, void* self, int rc) {
  auto* client = static_cast<Client*>(self);
  if (client->handlers_.lost) client->handlers_.lost();
  if (rc == 0) return;  // our own disconnect
  const LinkState before = client->status().state;
  if (before == LinkState::refused || before == LinkState::untrusted) return;
  // Closed before any answer: a TLS port given a plain connect closes it so, at every retry.
  if (!client->answered_ && !client->probed_) {
    // Set before probing, so that later closes do not probe again.
    client->probed_ = true;
    const Endpoint& endpoint = client->settings_.endpoint;
    if (endpoint.tls) {
      const TlsFault fault = probeTls(client->settings_);
      // A probe that finds no fault, or cannot reach the broker, explains nothing; the close then
      // counts as an ordinary loss.
      if (fault != TlsFault::none && fault != TlsFault::unreachable) {
        client->untrusted(fault);
        return;
      }
    } else if (speaksTls(endpoint)) {
      // Being `refused`, this hint survives later disconnects, which would otherwise replace it
      // with the "trying again" text.
      client->setStatus(LinkState::refused,
                        Words::trf("The broker {} speaks TLS on port {}: use an “mqtts://” address.",
                                   endpoint.text(), endpoint.port));
      return;
    }
  }
  client->setStatus(LinkState::unreachable, Words::trf("Lost the broker {}; trying again.",
                                                       client->settings_.endpoint.text()));
}

void Client::onPublish(mosquitto*, void* self, int mid) {
  auto* client = static_cast<Client*>(self);
  if (client->handlers_.published) client->handlers_.published(mid);
}

void Client::onMessage(mosquitto*, void* self, const ::mosquitto_message* message) {
  auto* client = static_cast<Client*>(self);
  if (!client->handlers_.message || message->topic == nullptr) return;
  // The views point into the library's message, which it frees after the callback, so a handler
  // must copy what it keeps. An empty payload may be a null pointer with length 0, which
  // string_view allows.
  client->handlers_.message(
      message->topic,
      std::string_view(static_cast<const char*>(message->payload),
                       static_cast<std::size_t>(message->payloadlen < 0 ? 0 : message->payloadlen)));
}

// The library says that a TLS handshake failed only in its log, and not why: a handshake of
// our own finds out (an expired certificate, one for another host or from an unknown CA, a
// port without TLS). Once per refusal, not at every retry.
void Client::onLog(mosquitto*, void* self, int level, const char* text) {
  if (level != MOSQ_LOG_ERR || text == nullptr) return;
  auto* client = static_cast<Client*>(self);
  if (!client->settings_.endpoint.tls) return;
  // Other errors in the log leave the status alone.
  if (std::strstr(text, "certificate verify failed") == nullptr &&
      std::strstr(text, "OpenSSL Error") == nullptr)
    return;
  // untrusted() sets this state, so the same log line from a later retry stops here.
  if (client->status().state == LinkState::untrusted) return;
  client->untrusted(probeTls(client->settings_));
}

// A fault without a text of its own gets a general sentence, so the status is not left blank.
void Client::untrusted(TlsFault fault) {
  std::string text = tlsFaultText(fault, settings_.endpoint);
  if (text.empty())
    text = Words::trf("The broker {} was refused: the TLS handshake failed.", settings_.endpoint.text());
  setStatus(LinkState::untrusted, std::move(text));
}

}  // namespace veltrow::mqtt
