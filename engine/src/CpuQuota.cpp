// cgroupCpuLimit: the process's cgroup found through /proc/self, its quota files read and parsed.
#include "CpuQuota.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <iterator>
#include <limits>
#include <sstream>

#if defined(__linux__)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace veldrin {

namespace {

std::vector<std::string> splitOn(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) {
        parts.push_back(part);
    }
    return parts;
}

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> result;
    std::istringstream in(line);
    for (std::string word; in >> word;) {
        result.push_back(word);
    }
    return result;
}

bool listHas(const std::string& commaList, const std::string& name) {
    const std::vector<std::string> names = splitOn(commaList, ',');
    return std::find(names.begin(), names.end(), name) != names.end();
}

// A whole number and nothing else, surrounding blanks aside.
bool parseWhole(const std::string& text, int64_t& value) {
    const std::vector<std::string> parts = words(text);
    if (parts.size() != 1) {
        return false;
    }
    const std::string& digits = parts.front();
    const char* end = digits.data() + digits.size();
    const std::from_chars_result parsed = std::from_chars(digits.data(), end, value);
    return parsed.ec == std::errc() && parsed.ptr == end;
}

unsigned cpusFor(int64_t quota, int64_t period) {
    if (quota <= 0 || period <= 0) {
        return 0;
    }
    const int64_t cpus = quota / period + (quota % period != 0 ? 1 : 0);
    return static_cast<unsigned>(std::min<int64_t>(cpus, std::numeric_limits<unsigned>::max()));
}

struct CgroupMount {
    std::string root; // the cgroup path that the mount point shows
    std::string mountPoint;
    bool v2 = false;
    bool hasCpu = false;
};

// mountinfo: "id parent major:minor root mount-point options [optional...] - type source super".
std::vector<CgroupMount> cgroupMounts(const std::string& mountInfo) {
    std::vector<CgroupMount> mounts;
    for (const std::string& line : splitOn(mountInfo, '\n')) {
        const std::vector<std::string> fields = words(line);
        const auto dash = std::find(fields.begin(), fields.end(), "-");
        if (fields.size() < 5 || std::distance(dash, fields.end()) < 4 ||
            dash < fields.begin() + 6) {
            continue;
        }
        const std::string& type = dash[1];
        if (type != "cgroup" && type != "cgroup2") {
            continue;
        }
        CgroupMount mount;
        mount.root = fields[3];
        mount.mountPoint = fields[4];
        mount.v2 = type == "cgroup2";
        mount.hasCpu = mount.v2 || listHas(dash[3], "cpu");
        mounts.push_back(mount);
    }
    return mounts;
}

// The folder of cgroup `path` under a mount that shows the cgroup `root`, or "" when the path lies
// outside it (a container that sees only its own part of the tree).
std::string folderUnder(const CgroupMount& mount, const std::string& path) {
    if (mount.root == "/") {
        return path == "/" ? mount.mountPoint : mount.mountPoint + path;
    }
    if (path == mount.root) {
        return mount.mountPoint;
    }
    if (path.compare(0, mount.root.size(), mount.root) == 0 && path[mount.root.size()] == '/') {
        return mount.mountPoint + path.substr(mount.root.size());
    }
    return "";
}

#if defined(__linux__)

bool readFile(const std::string& path, std::string& contents) {
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        return false;
    }
    contents.clear();
    char chunk[4096];
    ssize_t got = 0;
    while ((got = read(file, chunk, sizeof chunk)) > 0) {
        contents.append(chunk, static_cast<size_t>(got));
    }
    close(file);
    return got == 0;
}

unsigned quotaIn(const CgroupCpuFolder& folder) {
    std::string quota;
    if (folder.v2) {
        return readFile(folder.path + "/cpu.max", quota) ? cpusFromCpuMax(quota) : 0;
    }
    std::string period;
    if (!readFile(folder.path + "/cpu.cfs_quota_us", quota) ||
        !readFile(folder.path + "/cpu.cfs_period_us", period)) {
        return 0;
    }
    return cpusFromCfs(quota, period);
}

std::vector<CgroupCpuFolder> ownCpuCgroupFolders() {
    std::string cgroups;
    std::string mountInfo;
    if (!readFile("/proc/self/cgroup", cgroups) || !readFile("/proc/self/mountinfo", mountInfo)) {
        return {};
    }
    return cpuCgroupFolders(cgroups, mountInfo);
}

#endif

} // namespace

std::vector<CgroupCpuFolder> cpuCgroupFolders(const std::string& procSelfCgroup,
                                              const std::string& mountInfo) {
    const std::vector<CgroupMount> mounts = cgroupMounts(mountInfo);
    std::vector<CgroupCpuFolder> folders;
    // Each line: "hierarchy-id:controllers:path"; the v2 tree is "0::path".
    for (const std::string& line : splitOn(procSelfCgroup, '\n')) {
        const size_t firstColon = line.find(':');
        const size_t secondColon = line.find(':', firstColon + 1);
        if (firstColon == std::string::npos || secondColon == std::string::npos) {
            continue;
        }
        const std::string controllers = line.substr(firstColon + 1, secondColon - firstColon - 1);
        const std::string path = line.substr(secondColon + 1);
        const bool v2 = line.compare(0, firstColon, "0") == 0 && controllers.empty();
        if (path.empty() || path.front() != '/' || (!v2 && !listHas(controllers, "cpu"))) {
            continue;
        }
        for (const CgroupMount& mount : mounts) {
            if (mount.v2 != v2 || !mount.hasCpu) {
                continue;
            }
            const std::string folder = folderUnder(mount, path);
            if (!folder.empty()) {
                folders.push_back({folder, v2});
            }
        }
    }
    return folders;
}

unsigned cpusFromCpuMax(const std::string& cpuMax) {
    const std::vector<std::string> fields = words(cpuMax);
    int64_t quota = 0;
    int64_t period = 0;
    if (fields.size() != 2 || !parseWhole(fields[0], quota) || !parseWhole(fields[1], period)) {
        return 0; // "max", or text that is not a quota
    }
    return cpusFor(quota, period);
}

unsigned cpusFromCfs(const std::string& quotaUs, const std::string& periodUs) {
    int64_t quota = 0;
    int64_t period = 0;
    if (!parseWhole(quotaUs, quota) || !parseWhole(periodUs, period)) {
        return 0;
    }
    return cpusFor(quota, period);
}

#if defined(__linux__)

// The quota may change at any time (docker update, systemctl set-property), but reading it costs
// more than some of the passes it sizes; each thread reads it again once a second. Finding the
// folders reads the whole mount table: each thread does it once per process, since a child forked
// after its parent looked may be moved to a cgroup of its own before it renders.
unsigned cgroupCpuLimit() {
    constexpr std::chrono::seconds kRereadAfter{1};
    struct Reading {
        pid_t process = 0;
        std::vector<CgroupCpuFolder> folders;
        std::chrono::steady_clock::time_point readAt;
        unsigned cpus = 0;
    };
    thread_local Reading last;
    const pid_t process = getpid();
    const auto now = std::chrono::steady_clock::now();
    if (last.process == process && now - last.readAt < kRereadAfter) {
        return last.cpus;
    }
    if (last.process != process) {
        last.folders = ownCpuCgroupFolders();
        last.process = process;
    }
    unsigned fewest = 0;
    for (const CgroupCpuFolder& folder : last.folders) {
        const unsigned cpus = quotaIn(folder);
        if (cpus > 0 && (fewest == 0 || cpus < fewest)) {
            fewest = cpus;
        }
    }
    last.cpus = fewest;
    last.readAt = now;
    return fewest;
}

#else

// Windows job objects can cap a process's CPU rate too; that cap is not followed here, and the
// affinity mask alone sizes the default thread count.
unsigned cgroupCpuLimit() {
    return 0;
}

#endif

} // namespace veldrin
