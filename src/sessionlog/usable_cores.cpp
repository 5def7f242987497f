/*
 * Works out how many cores this process may use, at least one. It starts from the hardware's
 * count, which on Linux gives way to the number of CPUs in the affinity mask and is then capped by
 * the tightest cgroup quota. A limit that cannot be read or parsed is passed over.
 */
#include "sessionlog/usable_cores.h"

#if defined(__linux__)
#include <sched.h>
#endif

#include <algorithm>
#include <charconv>
#include <fstream>
#include <string>
#include <thread>

namespace veltrow {
namespace {

std::optional<unsigned long long> number(std::string_view text) {
  unsigned long long value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be digits, so the word `max`, which stands for no limit, gives none.
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string firstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

#if defined(__linux__)
// The lowest quota of the process's cgroup and of the cgroups above it; none when no level
// sets one, or on cgroup v1.
std::optional<std::size_t> cgroupQuota() {
  std::ifstream in("/proc/self/cgroup");
  std::string line;
  std::string path;
  while (std::getline(in, line)) {
    if (line.starts_with("0::")) path = line.substr(3);
  }
  if (path.empty() || path.find("..") != std::string::npos) return std::nullopt;
  std::optional<std::size_t> lowest;
  while (true) {
    if (const auto cores = coresOfQuota(firstLine("/sys/fs/cgroup" + path + "/cpu.max"))) {
      lowest = std::min(lowest.value_or(*cores), *cores);
    }
    if (path.empty() || path == "/") break;
    // Goes up one level: `/a/b`, then `/a`, then the empty path, which reads the root's file and
    // ends the loop.
    path.erase(path.find_last_of('/'));
  }
  return lowest;
}
#endif

}  // namespace

std::optional<std::size_t> coresOfQuota(std::string_view cpuMax) {
  const std::size_t space = cpuMax.find(' ');
  if (space == std::string_view::npos) return std::nullopt;
  const auto quota = number(cpuMax.substr(0, space));
  const auto period = number(cpuMax.substr(space + 1));
  if (!quota || !period || *period == 0 || *quota == 0) return std::nullopt;
  // Rounds up, so a part of a core counts as one: 150000 of 100000 gives 249999 / 100000 = 2.
  return static_cast<std::size_t>((*quota + *period - 1) / *period);
}

std::size_t usableCores() {
  // `hardware_concurrency` may return 0 when the count is unknown.
  std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    cores = std::max(1, CPU_COUNT(&set));
  }
  if (const auto quota = cgroupQuota()) cores = std::min(cores, std::max<std::size_t>(*quota, 1));
#endif
  return cores;
}

}  // namespace veltrow
