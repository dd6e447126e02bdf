// Numbered file names of a sequence's frames.
#include "FrameNames.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameNames, NumberReplacesTheLastRunOfHashesElseGoesBeforeTheExtension) {
    struct Case {
        const char* output;
        int frame;
        const char* name;
    };
    // A run of hashes is replaced and the number is zero-padded to its length ("####", 7 gives
    // 0007) but never cut ("f###", 1234 gives f1234). Without hashes four digits go before the
    // extension dot, or at the end when there is none. Hashes or dots in a directory ("a##/",
    // "dir.v2/") are left alone.
    const Case cases[] = {
        {"wipe.####.exr", 7, "wipe.0007.exr"}, {"wipe#.png", 12, "wipe12.png"},
        {"a##/b.##.png", 3, "a##/b.03.png"},   {"out.png", 5, "out.0005.png"},
        {"out.png", 12345, "out.12345.png"},   {"dir.v2/out", 1, "dir.v2/out.0001"},
        {".hidden", 2, ".hidden.0002"},        {"f###.tif", 1234, "f1234.tif"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        EXPECT_EQ(render::frameFileName(c.output, c.frame), c.name);
    }
}

TEST(FrameNames, AnExtensionFollowsANameInTheFileName) {
    struct Case {
        const char* path;
        size_t dot;
    };
    // The result is the dot's index in the whole path ("a.b/out.tif" gives 7). A dot that starts
    // the file name (".png", "dir/.exr") is not an extension, while ".hidden.png" still has one at
    // index 7.
    const Case cases[] = {
        {"out.png", 3},
        {"a.b/out.tif", 7},
        {"a.b/out", std::string::npos},
        {".png", std::string::npos},
        {"dir/.exr", std::string::npos},
        {".hidden.png", 7},
        {"out", std::string::npos},
        {"", std::string::npos},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(render::extensionDot(c.path), c.dot);
    }
}

TEST(FrameNames, OnlyARunInTheFileNameMakesASequence) {
    struct Case {
        const char* output;
        bool hasRun;
    };
    // Hashes only in a directory ("a##/b.png") make no sequence. "a#/c#.tif" makes one because its
    // file name has a run.
    const Case cases[] = {
        {"out.#.png", true},  {"dir/#.exr", true}, {"out.png", false},
        {"a##/b.png", false}, {"a#/c#.tif", true}, {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        EXPECT_EQ(render::hasFrameNumberRun(c.output), c.hasRun);
    }
}

} // namespace
