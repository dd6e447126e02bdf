// The ELF extent check: the header's offsets and sizes against the file's size, by pread.
#include "ElfCheck.h"

#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ofxhost {

namespace {

constexpr unsigned char kNativeClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
constexpr unsigned char kNativeByteOrder =
    __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;

// Whether `length` bytes from `offset` lie in a file of `size` bytes; hostile values cannot
// overflow the test.
bool inside(uint64_t offset, uint64_t length, uint64_t size) {
    return offset <= size && length <= size - offset;
}

class Descriptor {
public:
    explicit Descriptor(int descriptor) : fd(descriptor) {}
    ~Descriptor() {
        if (fd >= 0)
            close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    // Reads exactly `size` bytes at `offset`.
    bool readAt(void* buffer, size_t size, uint64_t offset) const {
        size_t done = 0;
        while (done < size) {
            const ssize_t n = pread(fd, static_cast<char*>(buffer) + done, size - done,
                                    static_cast<off_t>(offset + done));
            if (n <= 0)
                return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }

    const int fd;
};

} // namespace

std::string elfExtentFault(const std::string& path) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
    const Descriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat info {};
    if (file.fd < 0 || fstat(file.fd, &info) != 0)
        return {};
    // The loader would wait on a FIFO for ever and read a device without end.
    if (!S_ISREG(info.st_mode))
        return "it is not a regular file";
    const uint64_t size = static_cast<uint64_t>(info.st_size);
    const std::string bytes = " lies beyond its " + std::to_string(size) + " bytes";

    unsigned char ident[EI_NIDENT] = {};
    if (!file.readAt(ident, sizeof ident, 0) || std::memcmp(ident, ELFMAG, SELFMAG) != 0 ||
        ident[EI_CLASS] != kNativeClass || ident[EI_DATA] != kNativeByteOrder)
        return {};
    ElfW(Ehdr) header{};
    if (!inside(0, sizeof header, size) || !file.readAt(&header, sizeof header, 0))
        return "its ELF header" + bytes;

    const uint64_t programHeaders = uint64_t{header.e_phnum} * header.e_phentsize;
    if (!inside(header.e_phoff, programHeaders, size))
        return "its program header table" + bytes;
    // With entries of another size the loader refuses the file without mapping any.
    if (header.e_phentsize == sizeof(ElfW(Phdr))) {
        for (uint64_t i = 0; i < header.e_phnum; ++i) {
            ElfW(Phdr) segment{};
            if (!file.readAt(&segment, sizeof segment, header.e_phoff + i * header.e_phentsize))
                return "its program header table" + bytes;
            if (segment.p_type == PT_LOAD && !inside(segment.p_offset, segment.p_filesz, size))
                return "a loadable segment" + bytes;
        }
    }
    // No table at offset 0; with no entries counted, the header still names its first.
    const uint64_t sectionHeaders =
        uint64_t{header.e_shnum == 0 ? 1u : header.e_shnum} * header.e_shentsize;
    if (header.e_shoff != 0 && !inside(header.e_shoff, sectionHeaders, size))
        return "its section header table" + bytes;
    return {};
}

} // namespace ofxhost
