// Cgroups that a test makes for itself: a group below the process's own, with limits of its own.
#pragma once

#include <functional>
#include <string>

namespace veldrin::test {

// Writes `text` to a file as a cgroup's control files take it: in one write; false on failure.
bool writeControlFile(const std::string& path, const std::string& text);

// A new group below the process's own group in a hierarchy of `controller` (v1) or in the unified
// tree (v2), with `limit` written into it; removed on destruction, once this process has left
// it. Making one takes root and a v1 hierarchy of the controller, or a v2 group whose controllers
// are delegated; made() tells whether it was.
class TestCgroup {
public:
    // Where the process goes: into the limited group, or into a group below it without limits of
    // its own, as the jobs of a limited slice or batch allocation run.
    enum class Entered { Limited, BelowTheLimited };

    // limit(groupFolder, v2) writes the group's limits; false when they cannot be set there, and
    // the next of the process's folders is tried.
    TestCgroup(const std::string& controller,
               const std::function<bool(const std::string& group, bool v2)>& limit,
               Entered entered = Entered::Limited);
    ~TestCgroup();
    TestCgroup(const TestCgroup&) = delete;
    TestCgroup& operator=(const TestCgroup&) = delete;

    bool made() const { return !folder.empty(); }
    // The group that enter() moves into.
    const std::string& path() const { return folder; }

    // Moves this process into the group until destruction; false when it cannot.
    bool enter();

private:
    std::string parent;
    std::string limited;
    std::string folder;
    bool entered = false;
};

} // namespace veldrin::test
