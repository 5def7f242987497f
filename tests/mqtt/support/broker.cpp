#include "mqtt/support/broker.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

extern char** environ;

namespace veltrow::test {
namespace {

sockaddr_in loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

int freePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = loopback(0);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

bool accepts(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = loopback(port);
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return ok;
}

std::string quote(const std::filesystem::path& path) {
  return "'" + path.string() + "'";
}

// A CA and a certificate it signs for 127.0.0.1, with EC keys (fast to make).
void makeCertificates(const std::filesystem::path& dir) {
  const std::string ec = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
  auto in = [&](const char* name) { return quote(dir / name); };
  {
    std::ofstream ext(dir / "server.ext");
    ext << "subjectAltName=IP:127.0.0.1\n";
  }
  run("openssl req -x509 " + ec + " -days 2 -subj '/CN=Veltrow test CA' -keyout " +
      in("ca.key") + " -out " + in("ca.crt") + " 2>/dev/null");
  run("openssl req -x509 " + ec + " -days 2 -subj '/CN=Another CA' -keyout " +
      in("other-ca.key") + " -out " + in("other-ca.crt") + " 2>/dev/null");
  run("openssl req " + ec + " -subj '/CN=127.0.0.1' -keyout " + in("server.key") + " -out " +
      in("server.csr") + " 2>/dev/null");
  run("openssl x509 -req -days 2 -in " + in("server.csr") + " -CA " + in("ca.crt") + " -CAkey " +
      in("ca.key") + " -CAcreateserial -extfile " + in("server.ext") + " -out " +
      in("server.crt") + " 2>/dev/null");
}

}  // namespace

bool run(const std::string& command) {
  return std::system(command.c_str()) == 0;
}

std::string contents(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::filesystem::path freshFolder(const std::string& name) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / ("veltrow-" + name + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("mkdtemp " + pattern + ": " + std::strerror(errno));
  }
  static struct Made {
    std::vector<std::filesystem::path> folders;
    ~Made() {
      std::error_code ignored;
      for (const auto& folder : folders) std::filesystem::remove_all(folder, ignored);
    }
  } made;
  made.folders.emplace_back(pattern);
  return made.folders.back();
}

Broker::Broker(Options options) : options_(std::move(options)) {
  folder_ = freshFolder("broker");
  port_ = freePort();
  std::ofstream config(folder_ / "mosquitto.conf");
  // Started as root, Mosquitto would change to its own user and lose the folder.
  if (const passwd* me = ::getpwuid(::getuid())) config << "user " << me->pw_name << "\n";
  config << "listener " << port_ << " 127.0.0.1\n"
         << "persistence true\n"
         << "persistence_location " << folder_.string() << "/\n"
         << "log_dest file " << (folder_ / "broker.log").string() << "\n";
  if (options_.tls) {
    makeCertificates(folder_);
    config << "cafile " << (folder_ / "ca.crt").string() << "\n"
           << "certfile " << (folder_ / "server.crt").string() << "\n"
           << "keyfile " << (folder_ / "server.key").string() << "\n";
  }
  if (!options_.user.empty()) {
    {
      std::ofstream users(folder_ / "users");
      users << options_.user << ":" << options_.password << "\n";
    }
    // Hashed in place, so the password never stands on a command line.
    run("mosquitto_passwd -U " + quote(folder_ / "users"));
    config << "allow_anonymous false\npassword_file " << (folder_ / "users").string() << "\n";
  } else {
    config << "allow_anonymous true\n";
  }
}

Broker::~Broker() {
  stop();
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

bool Broker::start() {
  if (pid_ > 0) return true;
  std::string program = "mosquitto";
  std::string flag = "-c";
  std::string config = (folder_ / "mosquitto.conf").string();
  char* argv[] = {program.data(), flag.data(), config.data(), nullptr};
  // Its own warnings (running as root) would only clutter the test's output; the log file
  // keeps what it says.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const int spawned = ::posix_spawnp(&pid_, "mosquitto", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    pid_ = -1;
    return false;
  }
  for (int i = 0; i < 200; ++i) {
    if (accepts(port_)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

void Broker::stop(int signal) {
  if (pid_ <= 0) return;
  ::kill(pid_, signal);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
}

std::string Broker::url() const {
  return std::string(options_.tls ? "mqtts" : "mqtt") + "://127.0.0.1:" + std::to_string(port_);
}

}  // namespace veltrow::test
