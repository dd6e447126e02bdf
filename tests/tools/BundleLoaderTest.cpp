// Finding a bundle's binary from its folder, and refusing what is not a loadable bundle.
#include "Bundle.h"
#include "ElfCheck.h"

#include "RenderToolSupport.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <link.h>
#include <optional>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The binary sits in Contents/Linux-x86-64 under the folder and takes the folder's name without
// .bundle. A trailing slash is ignored, and in A.b.ofx.bundle only the last suffix is removed.
TEST(BundleLoader, BinaryPathFollowsTheBundleLayout) {
    struct Case {
        const char* folder;
        const char* binary;
    };
    const Case cases[] = {
        {"/p/Veldrin.ofx.bundle", "/p/Veldrin.ofx.bundle/Contents/Linux-x86-64/Veldrin.ofx"},
        {"/p/Veldrin.ofx.bundle/", "/p/Veldrin.ofx.bundle/Contents/Linux-x86-64/Veldrin.ofx"},
        {"A.b.ofx.bundle", "A.b.ofx.bundle/Contents/Linux-x86-64/A.b.ofx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(ofxhost::bundleBinaryPath(c.folder), c.binary);
    }
    // A folder not ending in .ofx.bundle, or one whose name is nothing but that suffix, is refused
    // with an exception.
    EXPECT_THROW(ofxhost::bundleBinaryPath("/p/Veldrin.ofx"), std::runtime_error);
    EXPECT_THROW(ofxhost::bundleBinaryPath("/p/.ofx.bundle"), std::runtime_error);
}

TEST(BundleLoader, MissingBinaryIsAnError) {
    // The path follows the bundle layout but nothing exists there, so constructing the Bundle
    // itself throws.
    EXPECT_THROW(ofxhost::Bundle("/nonexistent/Nothing.ofx.bundle"), std::runtime_error);
}

// The loader would wait for ever on a FIFO and read a device without end: what is not a regular
// file is refused before the loader opens it, but for a socket, which no one can open. A writer
// opens and closes the FIFO while the case runs, so a check that blocked on it fails instead of
// hanging.
TEST(BundleLoader, BinaryThatIsNoRegularFileIsRefusedWithoutBlocking) {
    enum class Kind { Fifo, Device, Folder, Socket };
    struct Case {
        const char* name;
        Kind kind;
        bool checked; // refused by the check; else by the loader, which cannot open it
    };
    const Case cases[] = {
        {"FIFO", Kind::Fifo, true},
        {"device", Kind::Device, true},
        {"folder", Kind::Folder, true},
        {"socket", Kind::Socket, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rendertest::ScratchFolder folder;
        // Each case gets a fresh scratch folder that holds its bundle tree.
        const std::string bundle = folder / "Veldrin.ofx.bundle";
        const std::string binary = ofxhost::bundleBinaryPath(bundle);
        // The Contents/Linux-x86-64 folder: the binary path with its last component cut off.
        const std::string contents = binary.substr(0, binary.find_last_of('/'));
        ASSERT_EQ(mkdir(bundle.c_str(), 0777), 0);
        ASSERT_EQ(mkdir((bundle + "/Contents").c_str(), 0777), 0);
        ASSERT_EQ(mkdir(contents.c_str(), 0777), 0);
        // Only the socket case opens a socket; -1 elsewhere tells the cleanup below there is
        // nothing to close.
        const int listener = c.kind == Kind::Socket ? socket(AF_UNIX, SOCK_STREAM, 0) : -1;
        switch (c.kind) {
        case Kind::Fifo:
            ASSERT_EQ(mkfifo(binary.c_str(), 0666), 0);
            break;
        case Kind::Device:
            // A link to /dev/zero puts a device at the binary's path.
            ASSERT_EQ(symlink("/dev/zero", binary.c_str()), 0);
            break;
        case Kind::Folder:
            ASSERT_EQ(mkdir(binary.c_str(), 0777), 0);
            break;
        case Kind::Socket: {
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            // sun_path must also hold the terminating null, which the copy below includes.
            ASSERT_LT(binary.size(), sizeof address.sun_path);
            std::memcpy(address.sun_path, binary.c_str(), binary.size() + 1);
            ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address),
                      0);
            break;
        }
        }
        // Started once the FIFO exists; it opens and closes its end during the case, so an open
        // that blocked would return.
        std::optional<rendertest::FifoWriter> writer;
        if (c.kind == Kind::Fifo)
            writer.emplace(binary);
        std::string refusal;
        bool damaged = false;
        try {
            // Loading must throw; reaching the next line is itself a failure.
            const ofxhost::Bundle loaded(bundle);
            ADD_FAILURE() << "loaded";
        } catch (const ofxhost::DamagedBundle& e) {
            damaged = true;
            refusal = e.what();
        } catch (const std::runtime_error& e) {
            refusal = e.what();
        }
        // Closed only after the attempt, so the socket stays bound while the loader tries the
        // path.
        if (listener >= 0)
            close(listener);
        EXPECT_EQ(damaged, c.checked) << refusal;
        // A refusal by the check has one exact message; a loader failure only has to name the
        // path.
        if (c.checked)
            EXPECT_EQ(refusal, binary + ": it is not a regular file");
        else
            EXPECT_NE(refusal.find(binary), std::string::npos) << refusal;
    }
}

// The bytes with `value` written over the field at `offset`.
template <class T> std::string patched(std::string bytes, uint64_t offset, T value) {
    // Copies value's bytes in the machine's own byte order, which matches a binary built for that
    // machine. Because bytes is taken by copy, patches can be chained, as the e_shnum and
    // e_shentsize row does.
    char field[sizeof value];
    std::memcpy(field, &value, sizeof value);
    return bytes.replace(offset, sizeof value, field, sizeof value);
}

// Where the first loadable segment's program header starts.
uint64_t firstLoadHeader(const std::string& binary) {
    // Assumes binary holds at least a full ELF header; the test checks the size of the binary
    // first.
    ElfW(Ehdr) header{};
    std::memcpy(&header, binary.data(), sizeof header);
    for (uint64_t i = 0; i < header.e_phnum; ++i) {
        // Program header i starts at e_phoff plus i steps of e_phentsize bytes.
        const uint64_t at = header.e_phoff + i * header.e_phentsize;
        ElfW(Phdr) segment{};
        std::memcpy(&segment, binary.data() + at, sizeof segment);
        if (segment.p_type == PT_LOAD)
            return at;
    }
    // 0 means none was found; no program header can start at 0, where the ELF header lies.
    return 0;
}

// Hostile offsets and sizes name places past the end without overflowing the check.
TEST(BundleLoader, ElfCheckFindsWhatLiesBeyondTheFile) {
    const std::string binary = rendertest::readBytes(VELDRIN_OFX_BINARY);
    // Larger than 100000 bytes, so the 100000-byte cuts below really shorten it.
    ASSERT_GT(binary.size(), 100000u);
    const uint64_t load = firstLoadHeader(binary);
    ASSERT_NE(load, 0u);
    // Close enough to the top of uint64_t that adding a real size to it wraps, which is the
    // overflow the check must survive.
    constexpr uint64_t kHuge = UINT64_MAX - 8;
    // With e_shoff 0 there is no section header table to check, so only the program headers
    // remain.
    const std::string noSections = patched(binary, offsetof(ElfW(Ehdr), e_shoff), ElfW(Off){0});
    struct Case {
        const char* name;
        std::string bytes;
        const char* fault; // empty: passes
    };
    // The intact binary and a file that is not ELF both yield no extent fault; each other row
    // pushes one table or segment past the end of the file.
    const Case cases[] = {
        {"the whole binary", binary, ""},
        {"no section header table", noSections, ""},
        {"not an ELF file", "not a shared object", ""},
        {"cut inside the ELF header", binary.substr(0, 40), "its ELF header lies beyond its 40"},
        {"cut short", binary.substr(0, 100000), "lies beyond its 100000 bytes"},
        {"cut short, without section headers", noSections.substr(0, 100000),
         "a loadable segment lies beyond"},
        {"section header table at a huge offset",
         patched(binary, offsetof(ElfW(Ehdr), e_shoff), ElfW(Off){kHuge}),
         "its section header table lies beyond"},
        {"section header table of the most entries",
         patched(patched(binary, offsetof(ElfW(Ehdr), e_shnum), ElfW(Half){0xffff}),
                 offsetof(ElfW(Ehdr), e_shentsize), ElfW(Half){0xffff}),
         "its section header table lies beyond"},
        {"program header table at a huge offset",
         patched(binary, offsetof(ElfW(Ehdr), e_phoff), ElfW(Off){kHuge}),
         "its program header table lies beyond"},
        {"loadable segment at a huge offset",
         patched(binary, load + offsetof(ElfW(Phdr), p_offset), ElfW(Off){kHuge}),
         "a loadable segment lies beyond"},
        {"loadable segment of a huge size",
         patched(binary, load + offsetof(ElfW(Phdr), p_filesz), ElfW(Xword){kHuge}),
         "a loadable segment lies beyond"},
    };
    rendertest::ScratchFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rendertest::writeBytes(folder / "binary", c.bytes);
        // elfExtentFault returns an empty string when nothing lies beyond the file.
        const std::string fault = ofxhost::elfExtentFault(folder / "binary");
        // An empty expected fault requires a pass; otherwise the report must contain the expected
        // phrase.
        if (*c.fault == '\0')
            EXPECT_EQ(fault, "");
        else
            EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
    }
}

} // namespace
