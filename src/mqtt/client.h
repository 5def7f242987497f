#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "mqtt/endpoint.h"
#include "mqtt/outbox.h"
#include "mqtt/tls_probe.h"

struct mosquitto;
struct mosquitto_message;

namespace veltrow::mqtt {

// The link to the broker, as the footer and the command line show it.
enum class LinkState { idle, connecting, connected, unreachable, refused, untrusted };

struct LinkStatus {
  LinkState state = LinkState::idle;
  std::string text;  // one sentence; never holds the password

  bool operator==(const LinkStatus&) const = default;
};

// One libmosquitto client on the library's own network thread (mosquitto_loop_start), which
// reconnects with its exponential back-off. The handlers run on that thread.
class Client {
 public:
  struct Handlers {
    std::function<void()> connected;       // after every accepted connect
    std::function<void()> lost;            // after every lost or refused connection
    std::function<void(int mid)> published;  // the broker acknowledged message `mid`
    std::function<void(std::string_view topic, std::string_view payload)> message;
  };
  struct Will {
    OutMessage message;
    bool retain = true;
  };

  Client(Settings settings, std::string clientId, bool cleanSession);
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  // Sets up the client and starts connecting; the connection itself may come later. An error
  // only for settings that can never work (an unreadable CA file), and nothing is started then.
  std::optional<SettingsError> start(Handlers handlers, std::optional<Will> will);
  // Hands a message to the library. False when the library refused it (not connected).
  bool publish(const OutMessage& message, int qos, bool retain, int* mid);
  bool subscribe(std::string_view pattern, int qos);
  // Disconnects cleanly and joins the network thread. No handler runs afterwards.
  void stop();

  LinkStatus status() const;
  const Endpoint& endpoint() const { return settings_.endpoint; }

 private:
  static void onConnect(mosquitto*, void* self, int rc);
  static void onDisconnect(mosquitto*, void* self, int rc);
  static void onPublish(mosquitto*, void* self, int mid);
  static void onMessage(mosquitto*, void* self, const ::mosquitto_message* message);
  static void onLog(mosquitto*, void* self, int level, const char* text);
  void setStatus(LinkState state, std::string text);
  void untrusted(TlsFault fault);

  Settings settings_;
  std::string clientId_;
  bool cleanSession_;
  Handlers handlers_;
  mosquitto* handle_ = nullptr;
  bool running_ = false;
  bool answered_ = false;  // the broker answered a connect at least once
  bool probed_ = false;    // a connection closed unanswered was looked into
  mutable std::mutex statusLock_;
  LinkStatus status_;
};

}  // namespace veltrow::mqtt
