// Image files through OpenImageIO: reading into host images at a chosen depth, and writing a host
// image so that the final name only ever holds a complete file.
#pragma once

#include "HostImage.h"
#include "Options.h"

#include <memory>
#include <string>

namespace render {

// An open input file. Reading gives an RGBA host image with bounds (0, 0, width, height), rows
// bottom-up as OpenFX lays them out; a file without alpha reads as opaque, a grey one as equal
// red, green and blue. Alpha is never premultiplied or divided out.
class InputFile {
public:
    // Throws ToolError when the file is missing, not a regular file, unreadable, empty, too large
    // or laid out in a way OpenImageIO cannot decode, or a TIFF of 64-bit channels that libtiff
    // cannot decode right (see TiffDoubles.h). Reads only the header.
    explicit InputFile(const std::string& path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // 8-bit and 16-bit files have those depths; every other channel format counts as float.
    Depth storedDepth() const;
    int width() const;
    int height() const;
    const std::string& path() const;
    // The buffers that reading at this depth fills before each row reaches the host image.
    double decoderBytes(Depth depth) const;
    // True when otherPath names this file, by whatever road (links, "..", ".").
    bool isSameFile(const std::string& otherPath) const;

    std::shared_ptr<ofxhost::HostImage> read(Depth depth);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

// The OpenFX name of a depth ("OfxBitDepthByte", ...).
const char* ofxDepth(Depth depth);

// The depth of an output file when none is asked for: float for OpenEXR, else the source's,
// except 16-bit for a float source written to PNG.
Depth defaultOutputDepth(const std::string& outputPath, Depth sourceDepth);

// Throws ToolError unless the output's format is one the tool writes and holds that depth.
void checkOutputFormat(const std::string& outputPath, Depth depth);

// Writes the image under a temporary name in the output's folder and renames it to outputPath
// when every byte was written; on any failure the temporary file is removed and outputPath left as
// it was.
void writeImageFile(const std::string& outputPath, ofxhost::HostImage& image);

} // namespace render
