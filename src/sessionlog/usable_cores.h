#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace veltrow {

// The processors this process may really run on: those of its CPU affinity mask
// (`taskset`, a container's cpuset), and no more than its cgroup's CPU quota allows, rounded up;
// at least 1. std::thread::hardware_concurrency() counts every processor of the machine.
std::size_t usableCores();

// The processors a cgroup v2 "cpu.max" line allows, rounded up: "200000 100000" → 2,
// "150000 100000" → 2; none for "max 100000" (no quota) or a line it cannot read.
std::optional<std::size_t> coresOfQuota(std::string_view cpuMax);

}  // namespace veltrow
