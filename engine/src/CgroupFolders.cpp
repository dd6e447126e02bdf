// cgroupFolders: /proc/self/cgroup's paths placed under the cgroup mounts of /proc/self/mountinfo.
#include "CgroupFolders.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <optional>
#include <sstream>

#if defined(__linux__)
#include <fcntl.h>
#include <sys/stat.h>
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

bool listHas(const std::string& commaList, const std::string& name) {
    const std::vector<std::string> names = splitOn(commaList, ',');
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool isOctalDigit(char c) {
    return c >= '0' && c <= '7';
}

// The kernel writes a blank, tab, newline or backslash in a mountinfo path as a backslash and
// three octal digits ("\040"); /proc/self/cgroup prints its paths raw.
std::string unescapeMountPath(const std::string& field) {
    std::string path;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && isOctalDigit(field[i + 1]) &&
            isOctalDigit(field[i + 2]) && isOctalDigit(field[i + 3])) {
            const int code =
                (field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0');
            path.push_back(static_cast<char>(code));
            i += 3;
        } else {
            path.push_back(field[i]);
        }
    }
    return path;
}

struct CgroupMount {
    std::string root; // the cgroup path that the mount point shows
    std::string mountPoint;
    bool v2 = false;
    bool hasController = false;
};

// mountinfo: "id parent major:minor root mount-point options [optional...] - type source super",
// its fields separated by single blanks: a path keeps any other white space as it is.
std::vector<CgroupMount> cgroupMounts(const std::string& mountInfo, const std::string& controller) {
    std::vector<CgroupMount> mounts;
    for (const std::string& line : splitOn(mountInfo, '\n')) {
        const std::vector<std::string> fields = splitOn(line, ' ');
        if (fields.size() < 10) {
            continue;
        }
        const auto dash = std::find(fields.begin() + 6, fields.end(), "-");
        if (std::distance(dash, fields.end()) < 4) {
            continue;
        }
        const std::string& type = dash[1];
        if (type != "cgroup" && type != "cgroup2") {
            continue;
        }
        CgroupMount mount;
        mount.root = unescapeMountPath(fields[3]);
        mount.mountPoint = unescapeMountPath(fields[4]);
        mount.v2 = type == "cgroup2";
        mount.hasController = mount.v2 || listHas(dash[3], controller);
        mounts.push_back(mount);
    }
    return mounts;
}

// The part of cgroup `path` below the cgroup `root` that a mount shows ("" for the root itself),
// or nothing when the path lies outside it: a container that sees only its own part of the tree,
// or a path that climbs out of it through "..", as a cgroup namespace lists groups outside its own.
std::optional<std::string> pathBelow(const std::string& root, const std::string& path) {
    std::string below;
    if (root == "/") {
        below = path == "/" ? "" : path;
    } else if (path.compare(0, root.size(), root) == 0 &&
               (path.size() == root.size() || path[root.size()] == '/')) {
        below = path.substr(root.size());
    } else {
        return std::nullopt;
    }
    const std::vector<std::string> names = splitOn(below, '/');
    if (std::find(names.begin(), names.end(), "..") != names.end()) {
        return std::nullopt;
    }
    return below;
}

// The folders of the process's cgroups under every mount that shows them; with `groupsAbove`,
// each followed by the folders of the groups above it up to the mount's root, nearest first.
std::vector<CgroupFolder> placeCgroups(const std::string& procSelfCgroup,
                                       const std::string& mountInfo, const std::string& controller,
                                       bool groupsAbove) {
    const std::vector<CgroupMount> mounts = cgroupMounts(mountInfo, controller);
    std::vector<CgroupFolder> folders;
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
        if (path.empty() || path.front() != '/' || (!v2 && !listHas(controllers, controller))) {
            continue;
        }
        for (const CgroupMount& mount : mounts) {
            if (mount.v2 != v2 || !mount.hasController) {
                continue;
            }
            std::optional<std::string> below = pathBelow(mount.root, path);
            if (!below) {
                continue;
            }
            folders.push_back({mount.mountPoint + *below, v2});
            while (groupsAbove && !below->empty()) {
                below->erase(below->rfind('/'));
                folders.push_back({mount.mountPoint + *below, v2});
            }
        }
    }
    return folders;
}

} // namespace

std::vector<CgroupFolder> cgroupFolders(const std::string& procSelfCgroup,
                                        const std::string& mountInfo,
                                        const std::string& controller) {
    return placeCgroups(procSelfCgroup, mountInfo, controller, false);
}

std::vector<CgroupFolder> cgroupLimitFolders(const std::string& procSelfCgroup,
                                             const std::string& mountInfo,
                                             const std::string& controller) {
    return placeCgroups(procSelfCgroup, mountInfo, controller, true);
}

std::vector<std::string> fieldsOf(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string field; in >> field;) {
        result.push_back(field);
    }
    return result;
}

bool parseWholeNumber(const std::string& text, int64_t& value) {
    const std::vector<std::string> parts = fieldsOf(text);
    if (parts.size() != 1) {
        return false;
    }
    const std::string& digits = parts.front();
    const char* end = digits.data() + digits.size();
    const std::from_chars_result parsed = std::from_chars(digits.data(), end, value);
    return parsed.ec == std::errc() && parsed.ptr == end;
}

#if defined(__linux__)

// A limit file is a regular file of a few bytes: anything else put in its place (a FIFO, a device)
// must neither block the caller nor feed it without end.
bool readWholeFile(const std::string& path, std::string& contents, size_t maxBytes) {
    const int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file < 0) {
        return false;
    }
    struct stat info {};
    if (fstat(file, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(file);
        return false;
    }
    contents.clear();
    char chunk[4096];
    ssize_t got = 0;
    while (contents.size() <= maxBytes && (got = read(file, chunk, sizeof chunk)) > 0) {
        contents.append(chunk, static_cast<size_t>(got));
    }
    close(file);
    return got == 0 && contents.size() <= maxBytes;
}

namespace {

using Placement = std::vector<CgroupFolder> (*)(const std::string&, const std::string&,
                                                const std::string&);

// `place` applied to the process's /proc/self/cgroup and /proc/self/mountinfo; none where either
// cannot be read.
std::vector<CgroupFolder> placeOwnCgroups(Placement place, const std::string& controller) {
    // Far more than the mount table of a node that runs thousands of containers.
    constexpr size_t kMostTableBytes = size_t{64} << 20;
    std::string cgroups;
    std::string mountInfo;
    if (!readWholeFile("/proc/self/cgroup", cgroups, kMostTableBytes) ||
        !readWholeFile("/proc/self/mountinfo", mountInfo, kMostTableBytes)) {
        return {};
    }
    return place(cgroups, mountInfo, controller);
}

} // namespace

std::vector<CgroupFolder> ownCgroupFolders(const std::string& controller) {
    return placeOwnCgroups(cgroupFolders, controller);
}

std::vector<CgroupFolder> ownCgroupLimitFolders(const std::string& controller) {
    return placeOwnCgroups(cgroupLimitFolders, controller);
}

#else

bool readWholeFile(const std::string&, std::string&, size_t) {
    return false;
}

std::vector<CgroupFolder> ownCgroupFolders(const std::string&) {
    return {};
}

std::vector<CgroupFolder> ownCgroupLimitFolders(const std::string&) {
    return {};
}

#endif

} // namespace veldrin
