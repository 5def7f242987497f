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

sockaddr_in loopback(int port, const std::string& host = "127.0.0.1") {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  ::inet_pton(AF_INET, host.c_str(), &address.sin_addr);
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

bool accepts(int port, const std::string& host) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = loopback(port, host);
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return ok;
}

std::string quote(const std::filesystem::path& path) {
  return "'" + path.string() + "'";
}

// A CA and a certificate it signs for 127.0.0.1 (or expired, or for another host), with EC
// keys (fast to make).
void makeCertificates(const std::filesystem::path& dir, Broker::Options::Certificate kind) {
  using Certificate = Broker::Options::Certificate;
  const std::string ec = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
  auto in = [&](const char* name) { return quote(dir / name); };
  {
    std::ofstream ext(dir / "server.ext");
    ext << (kind == Certificate::otherHost ? "subjectAltName=DNS:hall.example\n"
                                           : "subjectAltName=IP:127.0.0.1\n");
  }
  run("openssl req -x509 " + ec + " -days 2 -subj '/CN=Veltrow test CA' -keyout " +
      in("ca.key") + " -out " + in("ca.crt") + " 2>/dev/null");
  run("openssl req -x509 " + ec + " -days 2 -subj '/CN=Another CA' -keyout " +
      in("other-ca.key") + " -out " + in("other-ca.crt") + " 2>/dev/null");
  const std::string name = kind == Certificate::otherHost ? "hall.example" : "127.0.0.1";
  run("openssl req " + ec + " -subj '/CN=" + name + "' -keyout " + in("server.key") + " -out " +
      in("server.csr") + " 2>/dev/null");
  // A negative validity ends before it begins: expired from the start.
  const std::string days = kind == Certificate::expired ? "-1" : "2";
  run("openssl x509 -req -days " + days + " -in " + in("server.csr") + " -CA " + in("ca.crt") + " -CAkey " +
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
  // As docs/mqtt.md gives it for a venue: small messages go out at once.
  config << "per_listener_settings false\nset_tcp_nodelay true\n"
         << "listener " << port_ << " " << options_.host << "\n";
  if (options_.secondListener) {
    secondPort_ = freePort();
    config << "listener " << secondPort_ << " " << options_.host << "\n";
  }
  config << "persistence " << (options_.persistence ? "true" : "false") << "\n"
         << "persistence_location " << folder_.string() << "/\n"
         << "log_dest file " << (folder_ / "broker.log").string() << "\n"
         // Each message sent with its QoS, for the tests that look at what the broker queues.
         << "log_type all\n";
  if (options_.maxQueued > 0) config << "max_queued_messages " << options_.maxQueued << "\n";
  if (!options_.venuePanels.empty()) {
    // As docs/mqtt.md gives it for a venue.
    std::ofstream users(folder_ / "users");
    for (const std::string& name : options_.venuePanels) users << name << ":pw-" << name << "\n";
    users << "venue:pw-venue\n";
    users.close();
    run("mosquitto_passwd -U " + quote(folder_ / "users"));
    std::ofstream acl(folder_ / "acl");
    acl << "pattern write veltrow/v1/%u/#\n\nuser venue\ntopic read veltrow/v1/#\n";
    config << "allow_anonymous false\npassword_file " << (folder_ / "users").string() << "\n"
           << "acl_file " << (folder_ / "acl").string() << "\n"
           << "autosave_interval 60\nmax_packet_size 66560\n";
  }
  if (options_.tls) {
    makeCertificates(folder_, options_.certificate);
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
  } else if (options_.venuePanels.empty()) {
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
  std::vector<std::string> words;
  if (!options_.netns.empty()) words = {"ip", "netns", "exec", options_.netns};
  for (const char* word : {"mosquitto", "-c"}) words.emplace_back(word);
  words.push_back((folder_ / "mosquitto.conf").string());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  // Its own warnings (running as root) would only clutter the test's output; the log file
  // keeps what it says.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const int spawned =
      ::posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    pid_ = -1;
    return false;
  }
  for (int i = 0; i < 200; ++i) {
    if (accepts(port_, options_.host)) return true;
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
  return url(port_);
}

std::string Broker::url(int port) const {
  return std::string(options_.tls ? "mqtts" : "mqtt") + "://" + options_.host + ":" +
         std::to_string(port);
}

std::string Broker::loginUrl(const std::string& user) const {
  std::string escaped;
  for (const char c : user) escaped += c == ' ' ? std::string("%20") : std::string(1, c);
  return std::string(options_.tls ? "mqtts" : "mqtt") + "://" + escaped + "@" + options_.host +
         ":" + std::to_string(port_);
}

Namespace::Namespace() {
  // Named and numbered after this process, so parallel runs never meet.
  const unsigned id = static_cast<unsigned>(::getpid());
  name_ = "vt" + std::to_string(id);
  const std::string net =
      "10." + std::to_string(200 + id % 50) + "." + std::to_string((id / 50) % 250) + ".";
  outside_ = net + "1";
  inside_ = net + "2";
  const std::string a = name_ + "a";
  const std::string b = name_ + "b";
  const std::string in = "ip netns exec " + name_ + " ";
  ready_ = run("ip netns add " + name_ + " 2>/dev/null") &&
           run("ip link add " + a + " type veth peer name " + b) &&
           run("ip link set " + b + " netns " + name_) &&
           run("ip addr add " + outside_ + "/30 dev " + a) && run("ip link set " + a + " up") &&
           run(in + "ip addr add " + inside_ + "/30 dev " + b) &&
           run(in + "ip link set " + b + " up") && run(in + "ip link set lo up");
}

Namespace::~Namespace() {
  // The veth pair goes with the namespace.
  run("ip netns del " + name_ + " 2>/dev/null");
}

bool Namespace::cut(int port, bool silently) {
  return run("ip netns exec " + name_ + " nft add table inet veltrow_cut") &&
         run("ip netns exec " + name_ +
             " nft add chain inet veltrow_cut input '{ type filter hook input priority 0; }'") &&
         // Put first: a reset after a silent drop takes over at once.
         run("ip netns exec " + name_ + " nft insert rule inet veltrow_cut input tcp dport " +
             std::to_string(port) + (silently ? " drop" : " reject with tcp reset"));
}

bool Namespace::heal() {
  return run("ip netns exec " + name_ + " nft delete table inet veltrow_cut");
}

}  // namespace veltrow::test
