// veldrin-render refusing bad input: one line on standard error, a non-zero exit, and no output
// file written or changed.
#include "RenderToolSupport.h"

#include <gtest/gtest.h>
#include <tiff.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using rendertest::Depth;
using rendertest::ScratchFolder;

// SetUp writes these bytes into out.png. failure() checks that out.png still holds exactly them,
// so a failed run that truncates, replaces or partly writes that file fails the check, even in
// cases whose output is another name.
constexpr const char* kKeep = "an older output the failed run must leave alone";

// A folder with good inputs a.png and b.png, an existing out.png, an unreadable bad.png, PPMs cut
// short after their headers (OpenImageIO gives no reason), TIFFs of 64-bit channels in CMYK, with a
// damaged deflate stream and with strips or tiles that the file does not hold, a bundle folder
// whose binary is no library and one whose binary is cut short.
class RenderToolErrors : public ::testing::Test {
protected:
    // Every input is built here before the test body runs. failure() compares the folder's entries
    // before and after each run, so all fixtures must already exist when the first case starts.
    void SetUp() override {
        rendertest::writeFile(folder / "a.png", rendertest::testPicture(12, 10, Depth::Byte, 1));
        rendertest::writeFile(folder / "b.png", rendertest::testPicture(12, 10, Depth::Byte, 2));
        // bad.png starts with the PNG signature and then holds plain text, so it looks like a PNG
        // at first but cannot be decoded.
        rendertest::writeBytes(folder / "bad.png", "\x89PNG\r\n\x1a\n but not really");
        rendertest::writeBytes(folder / "out.png", kKeep);
        // The header declares 800 x 800 pixels of three 8-bit channels, which is 1,920,000 bytes
        // of pixels. Only 300 zero bytes follow it.
        rendertest::writeBytes(folder / "cut.ppm", "P6\n800 800\n255\n" + std::string(300, '\0'));
        // The ASCII header declares 4 x 4 RGB, which needs 48 numbers, but only 3 are given.
        rendertest::writeBytes(folder / "cut-ascii.ppm", "P3\n4 4\n255\n1 2 3\n");
        // 12 x 10 pixels of 4 channels gives 480 doubles. The same values fill both the CMYK file
        // and the deflate file.
        const std::vector<double> doubles(12 * 10 * 4, 0.5);
        rendertest::DoubleTiffLayout cmyk;
        cmyk.photometric = 5; // PhotometricInterpretation Separated
        rendertest::writeDoubleTiff(folder / "cmyk64.tif", 12, 10, 4, doubles, cmyk);
        rendertest::DoubleTiffLayout deflate;
        deflate.compression = rendertest::TiffCompression::Deflate;
        rendertest::writeDoubleTiff(folder / "damaged64.tif", 12, 10, 4, doubles, deflate);
        // libtiff writes the strips right after the 8-byte header: spoil the deflate stream's
        // start.
        std::string damaged = rendertest::readBytes(folder / "damaged64.tif");
        // Bytes 8 to 23 become 0xff. The header and the directory written after the strips stay
        // intact, so opening succeeds and the failure comes from decoding.
        damaged.replace(8, 16, std::string(16, '\xff'));
        rendertest::writeBytes(folder / "damaged64.tif", damaged);
        // This writes into `folder` as well, so it must run inside SetUp, before any snapshot of
        // the folder's entries is taken.
        writeBlocksNotHeld();
        // Each bundle follows the layout Contents/Linux-x86-64/<name>.ofx. The binary of
        // Broken.ofx.bundle is plain text.
        const std::string broken = folder / "Broken.ofx.bundle/Contents/Linux-x86-64";
        // The path is single-quoted so that a space in the scratch path stays part of one argument
        // to mkdir -p.
        ASSERT_EQ(std::system(("mkdir -p '" + broken + "'").c_str()), 0);
        rendertest::writeBytes(broken + "/Broken.ofx", "not a shared object");
        const std::string cut = folder / "Cut.ofx.bundle/Contents/Linux-x86-64";
        ASSERT_EQ(std::system(("mkdir -p '" + cut + "'").c_str()), 0);
        // This keeps only the first 100000 bytes of the real plug-in binary. The case that uses it
        // expects "is damaged: " rather than the "does not load" expected for Broken.ofx.
        rendertest::writeBytes(cut + "/Cut.ofx",
                               rendertest::readBytes(VELDRIN_OFX_BINARY).substr(0, 100000));
    }

    // Uncompressed, so that libtiff reads a whole strip's or tile's pixels from its offset
    // whatever its byte count says: grey 24 x 10 in two tiles of 16 x 16, RGB 11 x 9 in one tile
    // of 16 x 16 and grey 12 x 10 in three strips of 4 rows, each with a value of its directory
    // changed.
    void writeBlocksNotHeld() {
        // 16 x 16 tiles: the 24-wide grey picture then needs ceil(24/16) = 2 tiles across and one
        // tile down.
        rendertest::DoubleTiffLayout tiled;
        tiled.tileWidth = 16;
        tiled.tileHeight = 16;
        rendertest::DoubleTiffLayout striped;
        striped.rowsPerStrip = 4;
        // Each file is written in a scratch folder of its own, so the unpatched TIFFs never appear
        // in `folder`. Only their bytes come back, to be patched.
        const auto written = [](int width, int height, int channels,
                                const rendertest::DoubleTiffLayout& layout) {
            const ScratchFolder scratch;
            const std::vector<double> values(static_cast<size_t>(width) * height * channels, 0.5);
            rendertest::writeDoubleTiff(scratch / "in.tif", width, height, channels, values,
                                        layout);
            return rendertest::readBytes(scratch / "in.tif");
        };
        // The width change to 32 leaves one tile across where the tables hold two. The change to 8
        // makes three tiles across, the third with no entry in the tables.
        const std::string twoTiles = written(24, 10, 1, tiled);
        // This file is 11 x 9 RGB in a single 16 x 16 tile. Widening that tile to 16777216 makes
        // 16777216 x 16 x 3 x 8 bytes = 6 GiB per tile.
        const std::string oneTile = written(11, 9, 3, tiled);
        // Ten rows at 4 rows per strip give strips of 4, 4 and 2 rows. That is 4 x 12 x 8 = 384
        // bytes for a full strip and 192 bytes for the last. Moving the last strip's offset to 8
        // bytes before the end of the file leaves it 184 bytes short.
        const std::string threeStrips = written(12, 10, 1, striped);
        // `index` picks which value of a multi-valued tag such as an offsets table is replaced.
        // Index 0 is used for single-valued tags like the tile width.
        struct Change {
            uint16_t tag;
            uint32_t index;
            uint32_t value;
        };
        // `bytes` is taken by value, so each call patches its own copy and the shared originals
        // stay unchanged for later calls.
        const auto writeChanged = [&](const std::string& name, std::string bytes,
                                      std::initializer_list<Change> changes) {
            for (const Change& change : changes)
                rendertest::setTiffTagValue(bytes, change.tag, change.index, change.value);
            rendertest::writeBytes(folder / name, bytes);
        };

        // Both the offset and the byte count of tile 1 become 0. The expected message names tile
        // 1.
        writeChanged("tile-without-data64.tif", twoTiles,
                     {{TIFFTAG_TILEOFFSETS, 1, 0}, {TIFFTAG_TILEBYTECOUNTS, 1, 0}});
        // One tile where the tables hold two: it is larger than its byte count.
        writeChanged("tiles-wider-than-stored64.tif", twoTiles, {{TIFFTAG_TILEWIDTH, 0, 32}});
        // Three tiles where the tables hold two: libtiff adds one at offset 0 of 0 bytes.
        writeChanged("tiles-narrower-than-stored64.tif", twoTiles, {{TIFFTAG_TILEWIDTH, 0, 8}});
        // 6 GiB a tile.
        writeChanged("huge-tile64.tif", oneTile, {{TIFFTAG_TILEWIDTH, 0, 16777216}});
        // Only the byte count of strip 1 becomes 0; its offset still points at real pixels.
        writeChanged("strip-without-data64.tif", threeStrips, {{TIFFTAG_STRIPBYTECOUNTS, 1, 0}});
        // Strip 0 then points at byte 0, inside the 8-byte header. The expected message names that
        // case rather than a missing strip.
        writeChanged("strip-at-offset-0-64.tif", threeStrips, {{TIFFTAG_STRIPOFFSETS, 0, 0}});
        // The last strip's 2 rows are 192 bytes.
        writeChanged("strip-past-the-end64.tif", threeStrips,
                     {{TIFFTAG_STRIPOFFSETS, 2, static_cast<uint32_t>(threeStrips.size() - 8)}});
    }

    // Runs the tool and checks the failure's form; returns its message.
    std::string failure(const std::vector<std::string>& args) {
        // The entry names are taken before the run so that any new file, such as a temporary left
        // by a failed write, shows up as a difference.
        const std::vector<std::string> before = folder.entries();
        const rendertest::RunResult run = rendertest::runTool(args);
        EXPECT_NE(run.exitCode, 0);
        EXPECT_EQ(run.out, "");
        // rfind with a start position of 0 only matches at the beginning, so this checks that the
        // message starts with the prefix.
        EXPECT_EQ(run.err.rfind("veldrin-render: ", 0), 0u) << run.err;
        // Exactly one newline, and the check below puts it last: the message is one complete line.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(run.err.back(), '\n');
        // A generic "unknown error" counts as a failure even when the expected fragment is
        // present.
        EXPECT_EQ(run.err.find("unknown error"), std::string::npos) << run.err;
        EXPECT_EQ(folder.entries(), before); // no new file, no partial file
        // out.png must be byte for byte as SetUp wrote it, whichever output the case names.
        EXPECT_EQ(rendertest::readBytes(folder / "out.png"), kKeep);
        // The prefix and the trailing newline are still on the returned message, so callers search
        // it for a fragment instead of comparing it whole.
        return run.err;
    }

    // `folder / name` joins a name onto this folder's path and gives back a std::string, which the
    // expected messages concatenate.
    ScratchFolder folder;
};

// Each case only has to hold its fragment somewhere in the message. failure() checks the message's
// form and that no file changed.
TEST_F(RenderToolErrors, EachBadInputGetsAClearOneLineMessage) {
    const std::string a = folder / "a.png";
    const std::string b = folder / "b.png";
    const std::string out = folder / "out.png";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string message;
    };
    // The "missing target" case expects the system's own error text, while "missing source" only
    // expects the tool's "cannot read '" prefix.
    const Case cases[] = {
        {"missing source", {folder / "none.png", b, out}, "cannot read '"},
        {"missing target", {a, folder / "none.png", out}, "No such file"},
        {"unreadable source", {folder / "bad.png", b, out}, "cannot read '"},
        {"folder as source", {folder.path(), b, out}, "it is a folder"},
        {"PPM cut short",
         {folder / "cut.ppm", b, out},
         "cannot read '" + folder / "cut.ppm" +
             "': the file ends before its pixel data, or is damaged"},
        {"ASCII PPM cut short",
         {a, folder / "cut-ascii.ppm", out},
         "cannot read '" + folder / "cut-ascii.ppm" +
             "': the file ends before its pixel data, or is damaged"},
        {"TIFF of 64-bit CMYK channels",
         {a, folder / "cmyk64.tif", out},
         "cannot read '" + folder / "cmyk64.tif" +
             "': it holds 64-bit channels of photometric interpretation 5; only grey and RGB "
             "ones are read"},
        {"TIFF of 64-bit channels whose compressed data is damaged",
         {folder / "damaged64.tif", b, out},
         "cannot read '" + folder / "damaged64.tif" + "': Decoding error"},
        {"TIFF of 64-bit channels whose tile has no data",
         {folder / "tile-without-data64.tif", b, out},
         "cannot read '" + folder / "tile-without-data64.tif" + "': its tile 1 has no data"},
        {"TIFF of 64-bit channels whose tile width makes fewer tiles than stored",
         {folder / "tiles-wider-than-stored64.tif", b, out},
         "cannot read '" + folder / "tiles-wider-than-stored64.tif" +
             "': its tile 0 holds fewer bytes than its pixels"},
        {"TIFF of 64-bit channels whose tile width makes more tiles than stored",
         {folder / "tiles-narrower-than-stored64.tif", b, out},
         "cannot read '" + folder / "tiles-narrower-than-stored64.tif" +
             "': its tile 2 has no data"},
        {"TIFF of 64-bit channels whose tile width makes a tile of 6 GiB",
         {a, folder / "huge-tile64.tif", out},
         "cannot read '" + folder / "huge-tile64.tif" +
             "': its tile 0 holds fewer bytes than its pixels"},
        {"TIFF of 64-bit channels whose strip has no data",
         {folder / "strip-without-data64.tif", b, out},
         "cannot read '" + folder / "strip-without-data64.tif" + "': its strip 1 has no data"},
        {"TIFF of 64-bit channels whose strip starts at offset 0",
         {folder / "strip-at-offset-0-64.tif", b, out},
         "cannot read '" + folder / "strip-at-offset-0-64.tif" +
             "': its strip 0 starts inside the file's header"},
        {"TIFF of 64-bit channels whose strip reaches past the end of the file",
         {folder / "strip-past-the-end64.tif", b, out},
         "cannot read '" + folder / "strip-past-the-end64.tif" +
             "': its strip 2 reaches past the end of the file"},
        {"unknown parameter", {"-s", "opacity=50", a, b, out}, "has no parameter 'opacity'"},
        {"blend-only parameter on the transition",
         {"-e", "transition", "-s", "swap=on", a, b, out},
         "has no parameter 'swap'"},
        {"transition's progress on the blend",
         {"-s", "Transition=0.5", a, b, out},
         "has no parameter 'Transition'"},
        {"unknown choice label",
         {"-s", "direction=Diagonal", a, b, out},
         "'Diagonal' is no choice of direction; choose one of: None, Left,"},
        {"unknown preset", {"-s", "preset=Sunset", a, b, out}, "no choice of preset"},
        {"level count above the range",
         {"-s", "pyramidLevels=11", a, b, out},
         "pyramidLevels takes 1 to 10, not 11"},
        {"level count below the range", {"-s", "pyramidLevels=0", a, b, out}, "takes 1 to 10"},
        {"smoothness above the range",
         {"-s", "smoothness=100.5", a, b, out},
         "smoothness takes 0 to 100, not 100.5"},
        {"negative transition amount",
         {"-s", "transitionAmount=-1", a, b, out},
         "transitionAmount takes 0 to 100"},
        {"progress above 1",
         {"-e", "transition", "-s", "Transition=1.5", a, b, out},
         "Transition takes 0 to 1, not 1.5"},
        {"not a number", {"-s", "smoothness=soft", a, b, out}, "smoothness takes a number"},
        {"not a finite number", {"-s", "smoothness=nan", a, b, out}, "takes a number"},
        {"not a whole number", {"-s", "pyramidLevels=2.5", a, b, out}, "takes a whole number"},
        {"not a switch", {"-s", "swap=maybe", a, b, out}, "swap takes on or off"},
        {"setting without a value", {"-s", "smoothness", a, b, out}, "--set takes NAME=VALUE"},
        {"missing bundle",
         {"--bundle", folder / "None.ofx.bundle", a, b, out},
         "no OpenFX bundle at"},
        {"bundle that does not load",
         {"--bundle", folder / "Broken.ofx.bundle", a, b, out},
         "the OpenFX bundle does not load"},
        {"bundle whose binary is cut short",
         {"--bundle", folder / "Cut.ofx.bundle", a, b, out},
         "the OpenFX bundle '" + folder / "Cut.ofx.bundle" + "' is damaged: "},
        {"folder that is no bundle",
         {"--bundle", folder.path(), a, b, out},
         "the OpenFX bundle does not load"},
        {"bundle without the plug-in",
         {"--bundle", rendertest::bundleFolderOf(VELDRIN_TEST_OFX_BINARY), a, b, out},
         "offers no plug-in com.qrv.veldrin"},
        {"unknown output format", {a, b, folder / "out.bmp"}, "give it a .png, .tif"},
        {"output with no name before its extension",
         {a, b, folder / ".png"},
         "cannot write '" + folder / ".png" + "': '.png' has no name before its extension"},
        {"sequence with no name before its extension",
         {"-n", "2", a, b, folder / ".EXR"},
         "cannot write '" + folder / ".EXR" + "': '.EXR' has no name before its extension"},
        {"float into PNG", {"--depth", "float", a, b, out}, "PNG holds no float channels"},
        {"8-bit into EXR",
         {"-d", "8", a, b, folder / "out.exr"},
         "OpenEXR holds no 8-bit channels"},
        {"output folder missing", {a, b, folder / "no/such/folder/out.png"}, "cannot write '"},
        {"unknown option", {"--opacity", "50", a, b, out}, "unknown option --opacity"},
        {"option without its value", {a, b, out, "--depth"}, "option --depth needs a value"},
        {"bad depth", {"--depth", "12", a, b, out}, "--depth takes 8, 16, 32 or float, not '12'"},
        {"bad effect", {"-e", "wipe", a, b, out}, "--effect takes blend or transition"},
        {"two image arguments", {a, out}, "expected SOURCE TARGET OUTPUT"},
        {"no frames", {"-n", "0", a, b, out}, "--frames takes a whole number"},
        {"frames and a set progress",
         {"-e", "transition", "-n", "3", "-s", "progress=0.5", a, b, out},
         "--frames drives Transition"},
        {"demonstration with settings", {"-s", "smoothness=5"}, "need SOURCE TARGET OUTPUT"},
        {"demo folder with images",
         {"--demo-dir", folder / "demo", a, b, out},
         "--demo-dir is for the demonstration"},
    };
    // Every case leaves the folder as it found it, so the cases can share the fixtures in any
    // order. SCOPED_TRACE labels each failure with its case's name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string message = failure(c.args);
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
}

// A FIFO in the binary's place is refused at once. A writer opens and closes it meanwhile, so a
// tool that opened it as a file fails instead of waiting for ever.
TEST_F(RenderToolErrors, ABundleBinaryThatIsAFifoIsRefusedWithoutWaiting) {
    // The bundle has the expected layout, but its binary is a FIFO instead of a file.
    const std::string bundle = folder / "Fifo.ofx.bundle";
    const std::string binary = bundle + "/Contents/Linux-x86-64/Fifo.ofx";
    ASSERT_EQ(std::system(("mkdir -p '" + bundle + "/Contents/Linux-x86-64'").c_str()), 0);
    // Mode 0666 lets the writer open the FIFO.
    ASSERT_EQ(mkfifo(binary.c_str(), 0666), 0);
    const rendertest::FifoWriter writer(binary);
    // The whole line is compared, so the message must name both the bundle and the binary's path,
    // followed by the reason.
    EXPECT_EQ(failure({"--bundle", bundle, folder / "a.png", folder / "b.png", folder / "out.png"}),
              "veldrin-render: the OpenFX bundle '" + bundle + "' is damaged: " + binary +
                  ": it is not a regular file\n");
}

// Text that never reached standard output is a failure, as in the standard tools.
TEST_F(RenderToolErrors, AFailedWriteToStandardOutputIsReported) {
    // `redirection` is a shell redirection applied to the tool's standard output before it starts,
    // and `reason` is the system's error text expected for it.
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* redirection;
        const char* reason;
    };
    const Case cases[] = {
        {"help into a full device", {"--help"}, ">/dev/full", "No space left on device"},
        {"help with standard output closed", {"--help"}, ">&-", "Bad file descriptor"},
        {"the demonstration's list into a full device",
         {"--demo-dir", folder / "demo"},
         ">/dev/full",
         "No space left on device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // /bin/sh -c runs `exec "$0" "$@" <redirection>` with $0 set to the tool and $@ to its
        // arguments. exec replaces the shell, so the exit code is the tool's own. ">&-" closes
        // standard output instead of redirecting it.
        std::vector<std::string> shellArgs = {
            "-c", std::string("exec \"$0\" \"$@\" ") + c.redirection, VELDRIN_RENDER_TOOL};
        shellArgs.insert(shellArgs.end(), c.args.begin(), c.args.end());
        const rendertest::RunResult run = rendertest::runTool(shellArgs, {}, false, "/bin/sh");
        EXPECT_NE(run.exitCode, 0);
        // A shell reports a death by signal as 128 plus the signal's number, so a code below 128
        // means the tool exited by itself.
        EXPECT_LT(run.exitCode, 128);
        EXPECT_EQ(run.err, std::string("veldrin-render: cannot write to standard output: ") +
                               c.reason + "\n");
    }
}

TEST_F(RenderToolErrors, AFailureAfterEarlierFramesKeepsThemWhole) {
    // A wipe from a flat picture to a noisy one: each frame's file is larger than the one before,
    // so a file size limit that frame 1 fits in stops frame 2 after frames 0 and 1 are written.
    rendertest::RawImage flat = rendertest::testPicture(64, 48, Depth::Byte, 1);
    // Every value becomes 128, so the source is one flat grey and compresses far better than the
    // noisy target.
    std::fill(flat.values.begin(), flat.values.end(), 128.0f);
    rendertest::writeFile(folder / "flat.png", flat);
    rendertest::writeFile(folder / "noisy.png", rendertest::testPicture(64, 48, Depth::Byte, 2));
    // The same command is built for any output name. With -n 3, frames are written as f.0000.png,
    // f.0001.png and f.0002.png.
    const auto args = [&](const std::string& output) {
        return std::vector<std::string>{
            "-e",           "transition", "-s", "preset=Linear Wipe", "-s",
            "smoothness=0", "-n",         "3",  folder / "flat.png",  folder / "noisy.png",
            output};
    };
    ScratchFolder unlimited;
    // This first run, in a folder without limits, only measures how large each frame's file is.
    ASSERT_EQ(rendertest::runTool(args(unlimited / "f.png")).exitCode, 0);
    const std::string frame0 = rendertest::readBytes(unlimited / "f.0000.png");
    const std::string frame1 = rendertest::readBytes(unlimited / "f.0001.png");
    const size_t frame2Size = rendertest::readBytes(unlimited / "f.0002.png").size();
    // The file size limit counts 512-byte blocks, so this rounds the larger of the first two
    // frames up. For example, 3000 bytes gives (3000 + 511) / 512 = 6 blocks, or 3072 bytes.
    const size_t blocks = (std::max(frame0.size(), frame1.size()) + 511) / 512;
    // If frame 2 fitted within that limit, the limited run would succeed and the test would check
    // nothing.
    ASSERT_LT(blocks * 512, frame2Size);

    // The names are taken before the limited run; frames 0 and 1 are added below as the only new
    // entries expected.
    std::vector<std::string> expectedEntries = folder.entries();
    // The second argument is true, so the limit's signal is ignored and the write fails with an
    // error instead of killing the tool.
    const rendertest::RunResult run =
        rendertest::runWithFileSizeLimit(static_cast<int>(blocks), true, args(folder / "f.png"));
    EXPECT_NE(run.exitCode, 0);
    // The message must name frame 2 and carry the system's "File too large" text.
    EXPECT_NE(run.err.find("cannot write '" + folder / "f.0002.png" + "': File too large"),
              std::string::npos)
        << run.err;
    // Frames 0 and 1 must match the unlimited run byte for byte; being whole files is not enough.
    EXPECT_TRUE(rendertest::readBytes(folder / "f.0000.png") == frame0);
    EXPECT_TRUE(rendertest::readBytes(folder / "f.0001.png") == frame1);
    // Frame 2 neither under its name nor as a temporary file.
    expectedEntries.insert(expectedEntries.end(), {"f.0000.png", "f.0001.png"});
    // The comparison is made in order, so the list is sorted after the two names are appended.
    std::sort(expectedEntries.begin(), expectedEntries.end());
    EXPECT_EQ(folder.entries(), expectedEntries);
}

} // namespace
