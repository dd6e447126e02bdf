// The process's own Linux cgroup folders, found through /proc/self/cgroup and the mount table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace veldrin {

// A folder of the process's own cgroup, in a v1 hierarchy or in the unified (v2) tree.
struct CgroupFolder {
    std::string path;
    bool v2 = false;
};

// The process's own cgroup folders in the v1 hierarchies that carry `controller` and in the unified
// tree, from the contents of /proc/self/cgroup and /proc/self/mountinfo. A cgroup outside every
// mounted tree of its hierarchy, or whose path climbs out of it through "..", has no folder.
std::vector<CgroupFolder> cgroupFolders(const std::string& procSelfCgroup,
                                        const std::string& mountInfo,
                                        const std::string& controller);

// The folders whose limits hold the process: each of cgroupFolders() followed by those of the
// groups above it up to the root of the mount that shows it (a container sees no further),
// nearest first. The kernel enforces the smallest limit among them.
std::vector<CgroupFolder> cgroupLimitFolders(const std::string& procSelfCgroup,
                                             const std::string& mountInfo,
                                             const std::string& controller);

// The same from this process's own /proc/self files; none where they cannot be read or the system
// is not Linux.
std::vector<CgroupFolder> ownCgroupFolders(const std::string& controller);
std::vector<CgroupFolder> ownCgroupLimitFolders(const std::string& controller);

// The whole of a regular file of at most `maxBytes`, such as a cgroup's limit; false where it
// cannot be opened or read, is no regular file or is longer. Never blocks on a FIFO.
bool readWholeFile(const std::string& path, std::string& contents, size_t maxBytes);

// At most what a cgroup's limit file holds.
constexpr size_t kLimitFileBytes = 4096;

// The blank-separated fields of a text.
std::vector<std::string> fieldsOf(const std::string& text);

// A whole number and nothing else, surrounding blanks aside.
bool parseWholeNumber(const std::string& text, int64_t& value);

} // namespace veldrin
