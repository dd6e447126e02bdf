// TestCgroup: made with mkdir in the process's own cgroup folders, removed with rmdir.
#include "TestCgroup.h"

#include "CgroupFolders.h"

#include <fstream>

#if defined(__linux__)
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace veldrin::test {

// The stream buffers the text until close(), so a rejection by the control file only shows up
// after close; fail() is read at that point.
bool writeControlFile(const std::string& path, const std::string& text) {
    std::ofstream out(path);
    out << text;
    out.close();
    return !out.fail();
}

#if defined(__linux__)

TestCgroup::TestCgroup(const std::string& controller,
                       const std::function<bool(const std::string& group, bool v2)>& limit,
                       Entered where) {
    // The pid in the name keeps groups made by concurrently running test processes apart.
    const std::string name = "/veldrin-test-" + controller + "-" + std::to_string(getpid());
    for (const CgroupFolder& own : ownCgroupFolders(controller)) {
        const std::string group = own.path + name;
        // If mkdir fails (no permission, or the name already exists), the next of the process's
        // folders is tried.
        if (mkdir(group.c_str(), 0755) != 0) {
            continue;
        }
        const std::string below = group + "/job";
        // For Entered::Limited, short-circuiting skips making "job". If limit fails or "job"
        // cannot be made, the new group is removed before the loop moves on.
        if (limit(group, own.v2) &&
            (where == Entered::Limited || mkdir(below.c_str(), 0755) == 0)) {
            parent = own.path;
            limited = group;
            folder = where == Entered::Limited ? group : below;
            return;
        }
        rmdir(group.c_str());
    }
}

TestCgroup::~TestCgroup() {
    if (entered) {
        // The process moves back to its parent first, since a cgroup still holding a process
        // cannot be removed. The inner folder is then removed before the limited group that
        // contains it.
        writeControlFile(parent + "/cgroup.procs", std::to_string(getpid()));
    }
    if (made()) {
        rmdir(folder.c_str());
        if (limited != folder) {
            rmdir(limited.c_str());
        }
    }
}

bool TestCgroup::enter() {
    entered = made() && writeControlFile(folder + "/cgroup.procs", std::to_string(getpid()));
    return entered;
}

#else

// Off Linux nothing is made, so made() is false and enter() always fails.
TestCgroup::TestCgroup(const std::string&, const std::function<bool(const std::string&, bool)>&,
                       Entered) {}

TestCgroup::~TestCgroup() = default;

bool TestCgroup::enter() {
    return false;
}

#endif

} // namespace veldrin::test
