// The process's own Linux cgroup folders, found through /proc/self/cgroup and the mount table.
#pragma once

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
// mounted tree of its hierarchy has no folder.
std::vector<CgroupFolder> cgroupFolders(const std::string& procSelfCgroup,
                                        const std::string& mountInfo,
                                        const std::string& controller);

// The same from this process's own /proc/self files; none where they cannot be read or the system
// is not Linux.
std::vector<CgroupFolder> ownCgroupFolders(const std::string& controller);

// The whole of a small file such as a cgroup's limit; false where it cannot be opened or read.
bool readWholeFile(const std::string& path, std::string& contents);

// The blank-separated fields of a text.
std::vector<std::string> fieldsOf(const std::string& text);

// A whole number and nothing else, surrounding blanks aside.
bool parseWholeNumber(const std::string& text, int64_t& value);

} // namespace veldrin
