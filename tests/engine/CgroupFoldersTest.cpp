// The process's own cgroup folders: /proc/self/cgroup's paths under the mount table's cgroup
// mounts.
#include "CgroupFolders.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#if defined(__linux__)
#include "FifoWriter.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace veldrin {
namespace {

// Builds one mountinfo line: fixed mount ID, parent ID and device, then the given root and mount
// point copied verbatim, so callers pass the kernel's octal escapes themselves, then mount options
// and one optional field, the "-" separator, and last the filesystem type, source and super
// options given as one string.
std::string mountLine(const std::string& root, const std::string& mountPoint,
                      const std::string& typeSourceAndOptions) {
    return "40 32 0:35 " + root + " " + mountPoint + " rw,nosuid,relatime shared:9 - " +
           typeSourceAndOptions + "\n";
}

// Each case pairs /proc/self/cgroup text with mountinfo text; a folder is the mount point plus the
// group's path below the mount's root, so "/docker/abc/worker" under root "/docker/abc" mounted at
// "/sys/fs/cgroup/cpu" gives "/sys/fs/cgroup/cpu/worker".
TEST(CgroupFolders, OwnFoldersFollowTheMountsThatShowThem) {
    // Mounts of other filesystem types, which must yield no folder.
    const std::string otherMounts = "22 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw\n"
                                    "23 22 0:5 / /proc rw - proc proc rw\n";
    struct Case {
        const char* what;
        std::string cgroup;
        std::string mountInfo;
        // Expected folders of v1 hierarchies that list the controller; v2 holds those of the
        // unified "0::" line, which follow cgroup2 mounts whatever the controller asked for.
        std::vector<std::string> v1;
        std::vector<std::string> v2;
        // Every case but the last asks for "cpu"; the controller must appear as a whole entry, so
        // "cpuacct" or "cpuset" alone never count as cpu, while "cpu,cpuacct" and "cpuacct,cpu"
        // both do.
        const char* controller = "cpu";
    };
    // Across the cases, a group path must lie under the mount's root at a component boundary
    // ("/docker/abcdef" is not under "/docker/abc"), lines missing fields or giving a relative or
    // empty path are skipped, and escapes in root and mount point are undone before joining.
    const Case cases[] = {
        {"unified tree, systemd service",
         "0::/system.slice/render.service\n",
         otherMounts + mountLine("/", "/sys/fs/cgroup", "cgroup2 cgroup2 rw,nsdelegate"),
         {},
         {"/sys/fs/cgroup/system.slice/render.service"}},
        {"unified tree, container with its own cgroup namespace",
         "0::/\n",
         mountLine("/", "/sys/fs/cgroup", "cgroup2 cgroup2 rw"),
         {},
         {"/sys/fs/cgroup"}},
        {"v1 cpu beside an unused unified tree",
         "9:name=systemd:/\n2:cpuacct:/\n1:cpu:/\n0::/\n",
         mountLine("/", "/sys/fs/cgroup/cpu", "cgroup cgroup rw,cpu") +
             mountLine("/", "/sys/fs/cgroup/cpuacct", "cgroup cgroup rw,cpuacct") +
             mountLine("/", "/sys/fs/cgroup/unified", "cgroup2 cgroup2 rw"),
         {"/sys/fs/cgroup/cpu"},
         {"/sys/fs/cgroup/unified"}},
        {"v1 container that sees only its own group",
         "4:cpu,cpuacct:/docker/abc\n",
         mountLine("/docker/abc", "/sys/fs/cgroup/cpu,cpuacct", "cgroup cgroup rw,cpu,cpuacct"),
         {"/sys/fs/cgroup/cpu,cpuacct"},
         {}},
        {"v1 group below the mount's root",
         "4:cpuacct,cpu:/docker/abc/worker\n",
         mountLine("/docker/abc", "/sys/fs/cgroup/cpu", "cgroup cgroup rw,cpuacct,cpu"),
         {"/sys/fs/cgroup/cpu/worker"},
         {}},
        {"groups outside the mount's root",
         "4:cpu:/docker/abcdef\n0::/elsewhere\n",
         mountLine("/docker/abc", "/sys/fs/cgroup/cpu", "cgroup cgroup rw,cpu") +
             mountLine("/container", "/sys/fs/cgroup/unified", "cgroup2 cgroup2 rw"),
         {},
         {}},
        {"hierarchies without the cpu controller",
         "3:cpuset:/a\n2:cpuacct:/a\n1:name=systemd:/a\n",
         mountLine("/", "/sys/fs/cgroup/cpuset", "cgroup cgroup rw,cpuset") +
             mountLine("/", "/sys/fs/cgroup/cpuacct", "cgroup cgroup rw,cpuacct") +
             mountLine("/", "/sys/fs/cgroup/systemd", "cgroup cgroup rw,name=systemd"),
         {},
         {}},
        {"no mount of the hierarchy", "1:cpu:/a\n0::/b\n", otherMounts, {}, {}},
        {"damaged lines",
         "cpu\n1:cpu\n1:cpu:relative\n0::\n",
         "garbage\n40 32 0:35 / /sys/fs/cgroup/cpu - cgroup\n- cgroup cgroup rw,cpu\n"
         "40 32 0:35 / /sys/fs/cgroup/cpu\n40 - cgroup cgroup rw,cpu\n1 2 3 4 5 6\n",
         {},
         {}},
        // A cgroup namespace lists the groups outside its own with "..": they have no folder
        // under the namespace's mount.
        {"paths that climb out of the mount's root",
         "1:cpu:/../sibling\n0::/a/../../b\n",
         mountLine("/", "/sys/fs/cgroup/cpu", "cgroup cgroup rw,cpu") +
             mountLine("/", "/sys/fs/cgroup/unified", "cgroup2 cgroup2 rw"),
         {},
         {}},
        {"a path that climbs out of a container's root",
         "4:cpu:/docker/abc/../other\n",
         mountLine("/docker/abc", "/sys/fs/cgroup/cpu", "cgroup cgroup rw,cpu"),
         {},
         {}},
        {"names that only start with dots",
         "1:cpu:/..a/b..\n",
         mountLine("/", "/sys/fs/cgroup/cpu", "cgroup cgroup rw,cpu"),
         {"/sys/fs/cgroup/cpu/..a/b.."},
         {}},
        {"nothing read", "", "", {}, {}},
        // mountinfo writes a blank, tab, newline and backslash in its paths as octal escapes;
        // /proc/self/cgroup writes them as they are.
        {"v1 hierarchy mounted at a path with a blank",
         "1:cpu:/render/job\n",
         mountLine("/", "/mnt/cgroup\\040cpu", "cgroup cgroup rw,cpu"),
         {"/mnt/cgroup cpu/render/job"},
         {}},
        {"unified tree, group named with a blank",
         "0::/render farm/job 1\n",
         mountLine("/", "/sys/fs/cgroup", "cgroup2 cgroup2 rw"),
         {},
         {"/sys/fs/cgroup/render farm/job 1"}},
        {"container whose root holds a blank, a tab and a backslash",
         "4:cpu:/docker/my box\tone\\two/worker\n",
         mountLine("/docker/my\\040box\\011one\\134two", "/sys/fs/cgroup/cpu",
                   "cgroup cgroup rw,cpu"),
         {"/sys/fs/cgroup/cpu/worker"},
         {}},
        {"mount point with a newline",
         "1:cpu:/a\n",
         mountLine("/", "/mnt/x\\012y", "cgroup cgroup rw,cpu"),
         {"/mnt/x\ny/a"},
         {}},
        // The kernel separates the fields by single blanks and escapes only blank, tab, newline
        // and backslash: other white space is part of a path.
        {"mount point with a carriage return, a vertical tab and a form feed",
         "1:cpu:/a\n",
         mountLine("/", "/mnt/x\ry\vz\fw", "cgroup cgroup rw,cpu"),
         {"/mnt/x\ry\vz\fw/a"},
         {}},
        {"a tmpfs whose mount point reads like a cgroup mount's fields",
         "1:cpu:/a\n",
         mountLine("/", "/mnt/x\v-\vcgroup\vcgroup\vrw,cpu", "tmpfs tmpfs rw"),
         {},
         {}},
        {"a backslash that starts no escape stays",
         "1:cpu:/a\n",
         mountLine("/", "/mnt/x\\9y\\04", "cgroup cgroup rw,cpu"),
         {"/mnt/x\\9y\\04/a"},
         {}},
        {"v1 memory hierarchy beside cpu",
         "4:memory:/process_api/abc\n1:cpu:/\n0::/\n",
         mountLine("/", "/sys/fs/cgroup/cpu", "cgroup cgroup rw,cpu") +
             mountLine("/", "/sys/fs/cgroup/memory", "cgroup cgroup rw,memory") +
             mountLine("/", "/sys/fs/cgroup/unified", "cgroup2 cgroup2 rw"),
         {"/sys/fs/cgroup/memory/process_api/abc"},
         {"/sys/fs/cgroup/unified"},
         "memory"},
    };
    // SCOPED_TRACE names the failing case, and every case is checked even after a failure, since
    // EXPECT_EQ does not stop the test.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> v1;
        std::vector<std::string> v2;
        // Splitting by the v2 flag keeps each kind in the order cgroupFolders returns it, which is
        // the order the comparisons below demand.
        for (const CgroupFolder& folder : cgroupFolders(c.cgroup, c.mountInfo, c.controller)) {
            (folder.v2 ? v2 : v1).push_back(folder.path);
        }
        EXPECT_EQ(v1, c.v1);
        EXPECT_EQ(v2, c.v2);
    }
}

// The kernel holds a process to the limits of every group above its own as well, as far up as the
// mount shows: a slice or batch job limits its children, and a container sees no further than
// its own root.
TEST(CgroupFolders, LimitFoldersClimbToTheMountsRoot) {
    struct Case {
        const char* what;
        std::string cgroup;
        std::string mountInfo;
        std::vector<std::string> folders;
    };
    // Folders run from the process's own group up to the mount point, innermost first, so
    // "/system.slice/render.service" gives three; a container's list stops at its mount's root
    // "/docker/abc" and never reaches "/docker", and a group outside the mount gives none.
    const Case cases[] = {
        {"unified tree, a service in a slice",
         "0::/system.slice/render.service\n",
         mountLine("/", "/sys/fs/cgroup", "cgroup2 cgroup2 rw"),
         {"/sys/fs/cgroup/system.slice/render.service", "/sys/fs/cgroup/system.slice",
          "/sys/fs/cgroup"}},
        {"v1, a job step below its allocation",
         "4:cpu,cpuacct:/slurm/uid_0/job_7/step_0\n",
         mountLine("/", "/sys/fs/cgroup/cpu,cpuacct", "cgroup cgroup rw,cpu,cpuacct"),
         {"/sys/fs/cgroup/cpu,cpuacct/slurm/uid_0/job_7/step_0",
          "/sys/fs/cgroup/cpu,cpuacct/slurm/uid_0/job_7", "/sys/fs/cgroup/cpu,cpuacct/slurm/uid_0",
          "/sys/fs/cgroup/cpu,cpuacct/slurm", "/sys/fs/cgroup/cpu,cpuacct"}},
        {"container whose init moved into a group of its own",
         "4:cpu:/docker/abc/init\n",
         mountLine("/docker/abc", "/sys/fs/cgroup/cpu", "cgroup cgroup rw,cpu"),
         {"/sys/fs/cgroup/cpu/init", "/sys/fs/cgroup/cpu"}},
        {"the root group",
         "0::/\n",
         mountLine("/", "/sys/fs/cgroup", "cgroup2 cgroup2 rw"),
         {"/sys/fs/cgroup"}},
        {"outside the mount",
         "0::/../b\n",
         mountLine("/", "/sys/fs/cgroup", "cgroup2 cgroup2 rw"),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> folders;
        // Only the paths are compared here, not the v2 flag each folder carries, and every case
        // asks for "cpu".
        for (const CgroupFolder& folder : cgroupLimitFolders(c.cgroup, c.mountInfo, "cpu")) {
            folders.push_back(folder.path);
        }
        EXPECT_EQ(folders, c.folders);
    }
}

#if defined(__linux__)

// What stands where a limit file should be is read only when it is a regular file of a few bytes:
// a FIFO would block the first blend for good, a device or a huge file feed it without end.
TEST(CgroupFolders, LimitFilesAreReadOnlyWhenRegularAndSmall) {
    // mkdtemp rewrites the trailing XXXXXX in place, so the template must be a writable array
    // rather than a string literal.
    char made[] = "/tmp/veldrin-limit-files-XXXXXX";
    // A null result means no folder was made, and the test stops before writing anything.
    ASSERT_NE(mkdtemp(made), nullptr);
    const std::string folder = made;
    // Each temporary ofstream is destroyed at the end of its statement, so the file is flushed and
    // closed before any case reads it.
    std::ofstream(folder + "/cpu.max") << "200000 100000\n";
    // Files of exactly kLimitFileBytes and of one byte more bracket the size limit: the first must
    // be read in full, the second refused.
    std::ofstream(folder + "/largest") << std::string(kLimitFileBytes, '1');
    std::ofstream(folder + "/too-large") << std::string(kLimitFileBytes + 1, '1');
    // The FIFO carries the name of a v1 quota file, so it stands where a limit file could be.
    ASSERT_EQ(mkfifo((folder + "/cpu.cfs_quota_us").c_str(), 0600), 0);
    {
        // The writer lives only inside this block, so it is gone before the cleanup below unlinks
        // the FIFO.
        const test::FifoWriter writer(folder + "/cpu.cfs_quota_us");
        struct Case {
            std::string path;
            bool read;
            std::string contents;
        };
        // A character device, the folder itself and a missing path are refused as well, each with
        // false.
        const Case cases[] = {
            {folder + "/cpu.max", true, "200000 100000\n"},
            {folder + "/largest", true, std::string(kLimitFileBytes, '1')},
            {folder + "/too-large", false, ""},
            {folder + "/cpu.cfs_quota_us", false, ""},
            {"/dev/null", false, ""},
            {folder, false, ""},
            {folder + "/missing", false, ""},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.path);
            std::string contents;
            // readWholeFile reports success as its result and fills contents; the contents are
            // compared only for reads expected to succeed.
            EXPECT_EQ(readWholeFile(c.path, contents, kLimitFileBytes), c.read);
            if (c.read) {
                EXPECT_EQ(contents, c.contents);
            }
        }
    }
    // The four entries made above are unlinked first because rmdir removes only an empty folder.
    for (const char* name : {"/cpu.max", "/largest", "/too-large", "/cpu.cfs_quota_us"}) {
        unlink((folder + name).c_str());
    }
    rmdir(folder.c_str());
}

#endif

} // namespace
} // namespace veldrin
