// The temporary output file: created private, written through a file descriptor that reports
// failures, closed and renamed.
#include "PartialFile.h"

#include "OutputChecks.h"
#include "SignalCleanup.h"
#include "ToolError.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace render {

// OpenImageIO's PNG writer ignores short writes (a full disk, a file size limit), so the proxy
// keeps the first failure for commit to report.
class PartialFile::CheckedFile : public OIIO::Filesystem::IOProxy {
public:
    CheckedFile(const std::string& name, int descriptor) : IOProxy(name, Write), fd(descriptor) {}
    ~CheckedFile() override {
        if (fd >= 0)
            ::close(fd);
    }
    CheckedFile(const CheckedFile&) = delete;
    CheckedFile& operator=(const CheckedFile&) = delete;

    const char* proxytype() const override { return "veldrin-checked-file"; }
    // The writer's close leaves the descriptor to closeFile, which can report a failure.
    void close() override {}

    bool seek(int64_t offset) override {
        if (offset < 0)
            return false;
        m_pos = offset;
        return true;
    }
    size_t read(void* buffer, size_t size) override {
        const size_t got = pread(buffer, size, m_pos);
        m_pos += static_cast<int64_t>(got);
        return got;
    }
    size_t write(const void* buffer, size_t size) override {
        const size_t put = pwrite(buffer, size, m_pos);
        m_pos += static_cast<int64_t>(put);
        return put;
    }
    size_t pread(void* buffer, size_t size, int64_t offset) override {
        size_t done = 0;
        while (done < size) {
            const ssize_t n = ::pread(fd, static_cast<char*>(buffer) + done, size - done,
                                      offset + static_cast<int64_t>(done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += static_cast<size_t>(n);
        }
        return done;
    }
    size_t pwrite(const void* buffer, size_t size, int64_t offset) override {
        size_t done = 0;
        while (done < size) {
            const ssize_t n = ::pwrite(fd, static_cast<const char*>(buffer) + done, size - done,
                                       offset + static_cast<int64_t>(done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                fail(n < 0 ? errno : ENOSPC);
                break;
            }
            done += static_cast<size_t>(n);
        }
        return done;
    }
    size_t size() const override {
        struct stat info {};
        return fstat(fd, &info) == 0 ? static_cast<size_t>(info.st_size) : 0;
    }

    // Closes the descriptor; false when it or any write failed, with firstError set.
    bool closeFile() {
        const int closing = fd;
        fd = -1;
        if (::close(closing) != 0)
            fail(errno);
        return firstError == 0;
    }

    int firstError = 0;

private:
    void fail(int error) {
        if (firstError == 0)
            firstError = error;
    }

    int fd;
};

PartialFile::PartialFile(const std::string& output) : outputPath(output) {
    std::string pattern = folderOf(outputPath) + "/.veldrin-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int fd = mkstemp(buffer.data());
    if (fd < 0)
        throw ToolError("cannot write '" + outputPath + "': " + std::strerror(errno));
    path = buffer.data();
    setFileToRemove(path.c_str());
    // mkstemp makes the file private; the result gets the permissions of any new file.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    file = std::make_unique<CheckedFile>(outputPath, fd);
}

PartialFile::~PartialFile() {
    setFileToRemove(nullptr);
    file.reset();
    if (!renamed)
        unlink(path.c_str());
}

OIIO::Filesystem::IOProxy* PartialFile::proxy() {
    return file.get();
}

std::string PartialFile::writeFailure() const {
    return file->firstError != 0 ? std::strerror(file->firstError) : std::string();
}

void PartialFile::commit() {
    if (!file->closeFile()) {
        throw ToolError("cannot write '" + outputPath + "': " + std::strerror(file->firstError));
    }
    if (std::rename(path.c_str(), outputPath.c_str()) != 0)
        throw ToolError("cannot write '" + outputPath + "': " + std::strerror(errno));
    renamed = true;
}

} // namespace render
