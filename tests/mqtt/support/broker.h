#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace veltrow::test {

// A Mosquitto broker of the test's own: a config written into a fresh folder, a free port,
// listening on 127.0.0.1 only. Stopped (and the folder removed) when destroyed.
class Broker {
 public:
  struct Options {
    bool tls = false;        // serve TLS with a certificate for 127.0.0.1, made with openssl
    std::string user;        // with a password: anonymous clients are refused
    std::string password;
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
  pid_t pid() const { return pid_; }
  std::string url() const;  // "mqtt://127.0.0.1:PORT" or "mqtts://127.0.0.1:PORT"
  const std::filesystem::path& folder() const { return folder_; }
  // The CA that signed the broker's certificate, and one that did not.
  std::filesystem::path caFile() const { return folder_ / "ca.crt"; }
  std::filesystem::path otherCaFile() const { return folder_ / "other-ca.crt"; }

 private:
  Options options_;
  std::filesystem::path folder_;
  int port_ = 0;
  pid_t pid_ = -1;
};

// Runs a shell command line; true when it exited with 0.
bool run(const std::string& command);
// The whole of a file; "" when it cannot be read.
std::string contents(const std::filesystem::path& file);

// A fresh folder of its own under the temporary folder (mkdtemp), "veltrow-NAME-XXXXXX", so that
// two runs of the suite never share one; removed with everything in it when the program ends.
std::filesystem::path freshFolder(const std::string& name);

}  // namespace veltrow::test
