#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace veltrow::test {

// A Mosquitto broker of the test's own: a config written into a fresh folder, a free port,
// listening on 127.0.0.1 only (or on the address of a network namespace of the test's own).
// Stopped (and the folder removed) when destroyed.
class Broker {
 public:
  struct Login {
    std::string user;
    std::string password;
  };
  struct Options {
    bool tls = false;        // serve TLS with a certificate for 127.0.0.1, made with openssl…
    enum class Certificate { good, expired, otherHost };
    Certificate certificate = Certificate::good;  // …or one expired, or one for another host
    std::string user;        // with a password: anonymous clients are refused
    std::string password;
    bool persistence = true;  // keep sessions and retained messages across a clean stop
    // The configuration docs/mqtt.md gives for a venue: one login per panel (its panel name),
    // one for the venue ("venue"), each with the password "pw-" + name, and the ACL that lets a
    // panel write only its own topics.
    std::vector<std::string> venuePanels;
    int maxQueued = 0;        // max_queued_messages; 0: Mosquitto's default
    std::string netns;        // run inside this network namespace…
    std::string host = "127.0.0.1";  // …listening on this address
    bool secondListener = false;     // a second port on the same broker (secondPort())
  };

  explicit Broker(Options options);
  Broker() : Broker(Options{}) {}
  ~Broker();
  Broker(const Broker&) = delete;
  Broker& operator=(const Broker&) = delete;

  // Starts the broker and waits until it accepts connections. False when it did not come up.
  bool start();
  // Ends the broker with `signal` and reaps it. SIGTERM lets it save its sessions.
  void stop(int signal = 15);

  int port() const { return port_; }
  int secondPort() const { return secondPort_; }
  pid_t pid() const { return pid_; }
  std::string url() const;  // "mqtt://127.0.0.1:PORT" or "mqtts://127.0.0.1:PORT"
  std::string url(int port) const;
  // "mqtt://USER@HOST:PORT" for a login of the venue configuration.
  std::string loginUrl(const std::string& user) const;
  const std::filesystem::path& folder() const { return folder_; }
  // The CA that signed the broker's certificate, and one that did not.
  std::filesystem::path caFile() const { return folder_ / "ca.crt"; }
  std::filesystem::path otherCaFile() const { return folder_ / "other-ca.crt"; }

 private:
  Options options_;
  std::filesystem::path folder_;
  int port_ = 0;
  int secondPort_ = 0;
  pid_t pid_ = -1;
};

// A network namespace of the test's own with a veth link to this one, for a broker to run in
// and a partition to cut. Removed when destroyed.
class Namespace {
 public:
  Namespace();
  ~Namespace();
  Namespace(const Namespace&) = delete;
  Namespace& operator=(const Namespace&) = delete;

  bool ready() const { return ready_; }
  const std::string& name() const { return name_; }
  const std::string& address() const { return inside_; }  // the namespace's end of the link
  // Every TCP packet to `port` inside the namespace is dropped (`silently`, as a link gone dead)
  // or answered with a reset (as a link cut where both ends notice), the latest cut first;
  // heal() takes every cut away.
  bool cut(int port, bool silently = false);
  bool heal();

 private:
  std::string name_;
  std::string outside_;
  std::string inside_;
  bool ready_ = false;
};

// Runs a shell command line; true when it exited with 0.
bool run(const std::string& command);
// The whole of a file; "" when it cannot be read.
std::string contents(const std::filesystem::path& file);

// A fresh folder of its own under the temporary folder (mkdtemp), "veltrow-NAME-XXXXXX", so that
// two runs of the suite never share one; removed with everything in it when the program ends.
std::filesystem::path freshFolder(const std::string& name);

}  // namespace veltrow::test
