// veldrin-render where a careless run could destroy an input or pass off a broken file as done:
// outputs that are inputs, failed writes, hostile headers, devices and FIFOs, output names that
// cannot be written. Each fails in one line, leaves no file under the output's name and leaves
// every input as it was. Runs started with standard streams closed write what others write.
#include "RenderToolSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <dirent.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using rendertest::Depth;
using rendertest::pngWithoutPixels;
using rendertest::RawImage;
using rendertest::ScratchFolder;

// Each entry below a folder by relative name: a file's bytes, a link's target, or its kind.
std::map<std::string, std::string> snapshot(const std::string& root, const std::string& sub = "") {
    std::map<std::string, std::string> entries;
    DIR* dir = opendir((root + "/" + sub).c_str());
    if (dir == nullptr)
        return entries;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string relative = sub.empty() ? name : sub + "/" + name;
        const std::string path = root + "/" + relative;
        struct stat info {};
        lstat(path.c_str(), &info);
        if (S_ISREG(info.st_mode)) {
            entries[relative] = "file:" + rendertest::readBytes(path);
        } else if (S_ISLNK(info.st_mode)) {
            std::string target(4096, '\0');
            const ssize_t n = readlink(path.c_str(), target.data(), target.size());
            entries[relative] = "link:" + target.substr(0, n > 0 ? static_cast<size_t>(n) : 0);
        } else if (S_ISDIR(info.st_mode)) {
            entries[relative] = "folder";
            const auto inner = snapshot(root, relative);
            entries.insert(inner.begin(), inner.end());
        } else {
            entries[relative] = "other";
        }
    }
    closedir(dir);
    return entries;
}

// Empty when equal; else the first entry that differs.
std::string firstDifference(const std::map<std::string, std::string>& expected,
                            const std::map<std::string, std::string>& actual) {
    for (const auto& [name, content] : expected) {
        const auto found = actual.find(name);
        if (found == actual.end())
            return name + " is gone";
        if (found->second != content)
            return name + " changed";
    }
    for (const auto& entry : actual) {
        if (expected.count(entry.first) == 0)
            return entry.first + " is new";
    }
    return {};
}

// The bytes with every date and time of the form "2024:05:01 12:00:00" masked: OpenImageIO stamps
// TIFF and OpenEXR files with the second they are written, and two runs may straddle one.
std::string withoutWriteTimes(std::string bytes) {
    constexpr char kShape[] = "dddd:dd:dd dd:dd:dd";
    constexpr size_t kLength = sizeof kShape - 1;
    for (size_t i = 0; i + kLength <= bytes.size(); ++i) {
        bool match = true;
        for (size_t k = 0; k < kLength && match; ++k) {
            const char c = bytes[i + k];
            match = kShape[k] == 'd' ? c >= '0' && c <= '9' : c == kShape[k];
        }
        if (match)
            bytes.replace(i, kLength, kLength, '#');
    }
    return bytes;
}

// Good inputs a.png and b.png (noisy enough that their blend fills several kilobytes), a PNG
// whose pixels are missing, one that declares 46340 x 46340 pixels in 65 bytes, links to a.png,
// a frame of a sequence, a FIFO, a plain file where a folder is expected, folders where files are
// expected, and a link to a folder.
class RenderToolSafety : public ::testing::Test {
protected:
    void SetUp() override {
        rendertest::writeFile(folder / "a.png", rendertest::testPicture(64, 48, Depth::Byte, 1));
        rendertest::writeFile(folder / "b.png", rendertest::testPicture(64, 48, Depth::Byte, 2));
        rendertest::writeBytes(folder / "nopixels.png", pngWithoutPixels(48));
        rendertest::writeBytes(folder / "huge.png", pngWithoutPixels(46340));
        ASSERT_EQ(symlink("a.png", (folder / "link.png").c_str()), 0);
        ASSERT_EQ(link((folder / "b.png").c_str(), (folder / "hard.png").c_str()), 0);
        ASSERT_EQ(mkdir((folder / "same").c_str(), 0777), 0);
        rendertest::writeBytes(folder / "same/c.png", rendertest::readBytes(folder / "a.png"));
        ASSERT_EQ(mkdir((folder / "seq").c_str(), 0777), 0);
        rendertest::writeBytes(folder / "seq/f.0001.png", rendertest::readBytes(folder / "a.png"));
        rendertest::writeBytes(folder / "out.0001.png", rendertest::readBytes(folder / "b.png"));
        ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0666), 0);
        ASSERT_EQ(mkdir((folder / "folder.png").c_str(), 0777), 0);
        ASSERT_EQ(mkdir((folder / "frames.0001.png").c_str(), 0777), 0);
        ASSERT_EQ(symlink("same", (folder / "to-folder.png").c_str()), 0);
    }

    ScratchFolder folder;
};

TEST_F(RenderToolSafety, EachUnsafeRunFailsInOneLineAndChangesNoFile) {
    const std::string a = folder / "a.png";
    const std::string b = folder / "b.png";
    // Reading its pixels fails: a case that uses it shows its check comes before any pixel is
    // read, since it would otherwise fail with a read error.
    const std::string nopixels = folder / "nopixels.png";
    const std::string out = folder / "out.png";
    const std::string longName = folder / (std::string(252, 'n') + ".png");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string message;
        int fileSizeBlocks;              // 0: no limit
        std::vector<std::string> absent; // final names that must not exist afterwards
        bool limitSignalIgnored = true;  // SIGXFSZ ignored on entry, else at its default
    };
    const Case cases[] = {
        {"output is the source", {a, nopixels, a}, "it is the input '", 0, {}},
        {"output is the target", {nopixels, b, b}, "it is the input '", 0, {}},
        {"output reaches the source through '..' and '.'",
         {folder / "same/c.png", nopixels, folder / "same/../same/./c.png"},
         "it is the input '",
         0,
         {}},
        {"output is a link to the source",
         {a, nopixels, folder / "link.png"},
         "it is the input '",
         0,
         {}},
        {"source given by a link, output the file itself",
         {folder / "link.png", nopixels, a},
         "it is the input '",
         0,
         {}},
        {"output is a hard link to the target",
         {nopixels, b, folder / "hard.png"},
         "it is the input '",
         0,
         {}},
        {"a '#' frame of the sequence is the source",
         {"-n", "3", folder / "seq/f.0001.png", nopixels, folder / "seq/f.####.png"},
         "cannot write '" + folder / "seq/f.0001.png" + "': it is the input '",
         0,
         {folder / "seq/f.0000.png", folder / "seq/f.0002.png"}},
        {"a numbered frame of the sequence is the target",
         {"-n", "2", nopixels, folder / "out.0001.png", out},
         "cannot write '" + folder / "out.0001.png" + "'",
         0,
         {folder / "out.0000.png"}},
        {"PNG cut short by a full disk", {a, b, out}, "File too large", 8, {out}},
        {"TIFF cut short by a full disk",
         {a, b, folder / "out.tif"},
         "File too large",
         8,
         {folder / "out.tif"}},
        {"OpenEXR cut short by a full disk",
         {a, b, folder / "out.exr"},
         "File too large",
         8,
         {folder / "out.exr"}},
        {"sequence onto an already full disk",
         {"-n", "3", a, b, folder / "full.png"},
         "File too large",
         1,
         {folder / "full.0000.png", folder / "full.0001.png", folder / "full.0002.png"}},
        {"PNG over a shell's file size limit", {a, b, out}, "File too large", 8, {out}, false},
        {"TIFF over a shell's file size limit",
         {a, b, folder / "out.tif"},
         "File too large",
         8,
         {folder / "out.tif"},
         false},
        {"OpenEXR over a shell's file size limit",
         {a, b, folder / "out.exr"},
         "File too large",
         8,
         {folder / "out.exr"},
         false},
        {"header declaring more pixels than memory holds",
         {folder / "huge.png", b, out},
         "46340 x 46340 pixels need about",
         0,
         {out}},
        {"file whose pixels are missing", {nopixels, b, out}, "cannot read '", 0, {out}},
        {"device as the source", {"/dev/zero", b, out}, "it is not a regular file", 0, {out}},
        {"FIFO as the target", {a, folder / "fifo", out}, "it is not a regular file", 0, {out}},
        {"missing output folder",
         {nopixels, b, folder / "none/out.png"},
         "No such file or directory",
         0,
         {}},
        {"output folder that is a file",
         {nopixels, b, folder / "a.png/out.png"},
         "Not a directory",
         0,
         {}},
        {"output is an existing folder",
         {nopixels, b, folder / "folder.png"},
         "cannot write '" + folder / "folder.png" + "': Is a directory",
         0,
         {}},
        {"a frame of the sequence is an existing folder",
         {"-n", "3", nopixels, b, folder / "frames.####.png"},
         "cannot write '" + folder / "frames.0001.png" + "': Is a directory",
         0,
         {folder / "frames.0000.png", folder / "frames.0002.png"}},
        {"output name too long for its folder",
         {nopixels, b, longName},
         "File name too long",
         0,
         {longName}},
        {"output with no name before its extension",
         {nopixels, b, folder / ".png"},
         "has no name before its extension",
         0,
         {}},
        {"sequence with no name before its extension",
         {"-n", "2", nopixels, b, folder / ".tif"},
         "has no name before its extension",
         0,
         {}},
        {"hexadecimal number", {"-s", "smoothness=0x10", a, b, out}, "not '0x10'", 0, {out}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = snapshot(folder.path());
        const rendertest::RunResult run =
            c.fileSizeBlocks > 0
                ? rendertest::runWithFileSizeLimit(c.fileSizeBlocks, c.limitSignalIgnored, c.args)
                : rendertest::runTool(c.args);
        EXPECT_NE(run.exitCode, 0);
        EXPECT_LT(run.exitCode, 128); // not ended by a signal
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind("veldrin-render: ", 0), 0u) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        for (const std::string& name : c.absent)
            EXPECT_FALSE(rendertest::exists(name)) << name;
        // Every input and every other file as it was; no temporary file left behind.
        EXPECT_EQ(firstDifference(before, snapshot(folder.path())), "");
    }
}

TEST_F(RenderToolSafety, WhatTheChecksMustStillLetThrough) {
    const std::string a = folder / "a.png";
    const std::string b = folder / "b.png";
    const std::string longest = std::string(245, 'o') + ".png"; // 249 characters
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* written;
        bool progressZero; // the blend at transitionAmount 0: the source alone
    };
    const Case cases[] = {
        {"the longest name a temporary name could have pushed over the limit",
         {a, b, folder / longest},
         longest.c_str(),
         false},
        {"one frame named by a '#' run",
         {"-n", "1", a, b, folder / "one.#.png"},
         "one.0.png",
         true},
        {"output name that is a link to a folder, which the output replaces",
         {a, b, folder / "to-folder.png"},
         "to-folder.png",
         false},
        {"subnormal number",
         {"-s", "smoothness=1e-320", a, b, folder / "tiny.png"},
         "tiny.png",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto before = snapshot(folder.path());
        const rendertest::RunResult run = rendertest::runTool(c.args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        auto after = snapshot(folder.path());
        ASSERT_EQ(after.count(c.written), 1u);
        EXPECT_EQ(after[c.written].rfind("file:", 0), 0u);
        before.erase(c.written);
        after.erase(c.written);
        EXPECT_EQ(firstDifference(before, after), "");
        if (c.progressZero) {
            EXPECT_EQ(rendertest::compareImages(rendertest::readFile(a),
                                                rendertest::readFile(folder / c.written)),
                      "");
        }
    }
}

// A daemon or cron job may start the tool with standard input, output or error closed; no file
// the tool opens may take one of their numbers, where the image library's quieting of standard
// error would swap it for /dev/null. Every combination writes the bytes of a normal run over an
// older output, leaves nothing else behind and exits as the normal run does.
TEST(RenderToolStreams, ClosedStandardDescriptorsChangeNoByteOfTheOutput) {
    ScratchFolder folder;
    const std::string a = folder / "a.png";
    const std::string b = folder / "b.png";
    rendertest::writeFile(a, rendertest::testPicture(64, 48, Depth::Byte, 1));
    rendertest::writeFile(b, rendertest::testPicture(64, 48, Depth::Byte, 2));
    const char* const streamNames[] = {"input", "output", "error"};
    struct Case {
        const char* name;
        std::vector<std::string> options;
        const char* output;
        std::vector<std::string> written;
    };
    const Case cases[] = {
        {"PNG", {}, "out.png", {"out.png"}},
        {"TIFF", {}, "out.tif", {"out.tif"}},
        {"OpenEXR", {}, "out.exr", {"out.exr"}},
        {"frames of a sequence", {"-n", "3"}, "seq.#.png", {"seq.0.png", "seq.1.png", "seq.2.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Renders into the subfolder `sub` of the scratch folder.
        const auto run = [&](const std::string& sub, unsigned closed) {
            std::vector<std::string> args = c.options;
            args.insert(args.end(), {a, b, folder / sub + "/" + c.output});
            return closed == 0 ? rendertest::runTool(args)
                               : rendertest::runToolWithClosedStreams(closed, args);
        };
        const std::string normalFolder = std::string("normal-") + c.output;
        ASSERT_EQ(mkdir((folder / normalFolder).c_str(), 0777), 0);
        const rendertest::RunResult normal = run(normalFolder, 0);
        ASSERT_EQ(normal.exitCode, 0) << normal.err;
        for (unsigned closed = 1; closed < 8; ++closed) {
            std::string streams;
            for (int fd = 0; fd < 3; ++fd) {
                if ((closed & (1u << fd)) != 0)
                    streams += std::string(streams.empty() ? "" : ", ") + streamNames[fd];
            }
            SCOPED_TRACE("standard " + streams + " closed");
            const std::string sub = "closed" + std::to_string(closed) + "-" + c.output;
            ASSERT_EQ(mkdir((folder / sub).c_str(), 0777), 0);
            for (const std::string& name : c.written)
                rendertest::writeBytes(folder / sub + "/" + name, "an older output");
            const rendertest::RunResult result = run(sub, closed);
            EXPECT_EQ(result.exitCode, normal.exitCode) << result.err;
            EXPECT_EQ(result.out, "");
            EXPECT_EQ(result.err, "");
            EXPECT_EQ(folder.entries(sub), folder.entries(normalFolder));
            for (const std::string& name : c.written) {
                SCOPED_TRACE(name);
                const std::string expected =
                    withoutWriteTimes(rendertest::readBytes(folder / normalFolder + "/" + name));
                const std::string actual =
                    withoutWriteTimes(rendertest::readBytes(folder / sub + "/" + name));
                EXPECT_EQ(actual.size(), expected.size());
                EXPECT_TRUE(actual == expected);
            }
        }
    }
}

// Tiled files are decoded in rows of tiles, and large ones in several bands; either way the
// plug-in sees the picture that was written. The transition at 0 writes its source alone.
TEST(RenderToolReading, TiledAndManyBandFilesReadWhole) {
    struct Case {
        const char* name;
        int width;
        int height;
        Depth depth;
        int tileSize; // 0: scanlines
        const char* file;
    };
    const Case cases[] = {
        {"tiled TIFF, tiles cut at the edges", 50, 37, Depth::Short, 16, "in.tif"},
        {"tiled OpenEXR", 40, 33, Depth::Float, 32, "in.exr"},
        {"16-bit PNG over several bands", 640, 480, Depth::Short, 0, "in.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        const RawImage picture = rendertest::testPicture(c.width, c.height, c.depth, 3);
        rendertest::writeFile(folder / c.file, picture, c.tileSize);
        const std::string output = std::string("out.") + (c.depth == Depth::Float ? "exr" : "tif");
        const rendertest::RunResult run =
            rendertest::runTool({"-e", "transition", "-s", "Transition=0", folder / c.file,
                                 folder / c.file, folder / output});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        veldrin::LTParams firstAlone;
        firstAlone.transitionAmount = 0.0f;
        EXPECT_EQ(rendertest::compareImages(
                      rendertest::expectedRender(true, picture, picture, firstAlone),
                      rendertest::readFile(folder / output)),
                  "");
    }
}

} // namespace
