// Running the built veldrin-render, scratch folders, a FIFO's writer, test image files, and the
// engine's render of the same settings to compare the tool's files with.
#pragma once

#include "FifoWriter.h"
#include "veldrin/BlendSettings.h"
#include "veldrin/ImageBuffer.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace rendertest {

using veldrin::test::FifoWriter;

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the built tool with these arguments and extra environment variables; "" as a value
// removes the variable. With `stderrOnTerminal`, standard error is a pseudo-terminal whose
// output lands in `err`. `program` replaces the built tool when not empty.
RunResult runTool(const std::vector<std::string>& args,
                  const std::map<std::string, std::string>& env = {}, bool stderrOnTerminal = false,
                  const std::string& program = "");

// Runs the built tool through a shell that first runs `prologue` with $0 set to `argument` (a
// limit to apply to itself, say) and, when that succeeds, becomes the tool.
RunResult runAfterShellPrologue(const std::string& prologue, const std::string& argument,
                                const std::vector<std::string>& args);

// Runs the built tool with file writes limited to `blocks` of 512 bytes, as a shell's "ulimit -f"
// does, with SIGXFSZ at its default or ignored on entry; either way a write past the limit must
// fail with EFBIG as on a full disk.
RunResult runWithFileSizeLimit(int blocks, bool signalIgnored,
                               const std::vector<std::string>& args);

// Runs the built tool with the standard descriptors whose bits are set in `closed` (bit 0 for
// standard input, 1 for output, 2 for error) closed, as a daemon or cron job may start it; the
// others are captured as by runTool.
RunResult runToolWithClosedStreams(unsigned closed, const std::vector<std::string>& args);

// A new empty folder, removed with everything in it on destruction.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return root; }
    std::string operator/(const std::string& name) const { return root + "/" + name; }
    // Names of the entries, hidden ones included, sorted.
    std::vector<std::string> entries(const std::string& sub = "") const;

private:
    std::string root;
};

enum class Depth { Byte, Short, Float };

// RGBA channel values as stored (0..255, 0..65535 or float), rows top-down.
struct RawImage {
    int width = 0;
    int height = 0;
    int channels = 4;
    Depth depth = Depth::Byte;
    std::vector<float> values;

    float at(int x, int y, int c) const {
        return values[(static_cast<size_t>(y) * width + x) * channels + c];
    }
};

// A picture with gradients, fine detail and a varying alpha; float pictures also reach below 0
// and above 1. `seed` makes pictures differ.
RawImage testPicture(int width, int height, Depth depth, int seed, int channels = 4);

// Written in square tiles of `tileSize` pixels when it is not 0, else in scanlines.
void writeFile(const std::string& path, const RawImage& image, int tileSize = 0);

// How a TIFF of 64-bit float channels lays out its pixels.
enum class TiffCompression { None, Lzw, Deflate };
struct DoubleTiffLayout {
    int rowsPerStrip = 0; // 0: no RowsPerStrip tag, so one strip
    int tileWidth = 0;    // tiles of tileWidth x tileHeight when not 0, else strips
    int tileHeight = 0;
    TiffCompression compression = TiffCompression::None;
    int predictor = 1; // 1 none, 2 horizontal differencing, 3 floating point
    bool separatePlanes = false;
    bool bigEndian = false;
    int photometric = -1; // -1: grey for 1 or 2 channels, else RGB; a second channel or a
                          // fourth is unassociated alpha
};

// Writes `values` (width * height * channels, channels interleaved, rows top-down) through
// libtiff, not OpenImageIO, so that the file does not depend on the reader under test.
void writeDoubleTiff(const std::string& path, int width, int height, int channels,
                     const std::vector<double>& values, const DoubleTiffLayout& layout);
// Sets the value at `index` of a SHORT or LONG entry of the first directory of a classic
// little-endian TIFF (a tile's width, a strip's offset), where the entry holds it or where it
// points; a single SHORT too small for `value` becomes a LONG. Throws when the tag is absent, is
// of another type or has no value at `index`, or when `value` cannot be stored there.
void setTiffTagValue(std::string& bytes, uint16_t tag, uint32_t index, uint32_t value);
// Reads the file's channels as stored, or converted to `as` when given (OpenImageIO's
// conversion, as the tool does); a file without alpha gets full-scale alpha.
RawImage readFile(const std::string& path);
RawImage readFileAs(const std::string& path, Depth as);

void writeBytes(const std::string& path, const std::string& bytes);
std::string readBytes(const std::string& path);
bool exists(const std::string& path);

// A PNG of 8-bit RGBA whose header declares size x size pixels and whose image data is an empty
// zlib stream: the header reads, the first row does not.
std::string pngWithoutPixels(uint32_t size);

// A TIFF of `channels` 64-bit float channels, every value 0.5, in one deflate strip written a row
// at a time: a picture whose decoding needs far more memory than making it does.
void writeFlatDoubleTiff(const std::string& path, int width, int height, int channels);

// "<dir>/NAME.ofx.bundle" from the path of its binary inside.
std::string bundleFolderOf(const std::string& binary);

// What the plug-in does with its images, through the engine: the conversion of each stored value
// to float, the placement of the blend or the transition, reconciliation, the blend, and the
// conversion back to the output depth.
RawImage expectedRender(bool transition, const RawImage& source, const RawImage& target,
                        const veldrin::LTParams& params);

// Empty when equal; else where they first differ.
std::string compareImages(const RawImage& expected, const RawImage& actual);

} // namespace rendertest
