// An estimate of a render's memory from the input sizes, against the physical memory.
#include "RenderMemory.h"

#include "ToolError.h"

#include <cstdio>
#include <string>
#include <unistd.h>

namespace render {

namespace {

constexpr double kFloatPixelBytes = 16.0;
// Float RGBA copies of the canvas the plug-in holds at its peak: both canvases, the blend's
// pyramid levels (about one more) and its result.
constexpr double kCanvasFloatCopies = 4.0;
constexpr double kGigabyte = 1024.0 * 1024.0 * 1024.0;

double hostPixelBytes(Depth depth) {
    return depth == Depth::Byte ? 4.0 : depth == Depth::Short ? 8.0 : 16.0;
}

// Per input pixel: its host image and the plug-in's float copy of it.
double inputBytes(const InputFile& input, Depth depth) {
    return static_cast<double>(input.width()) * input.height() *
           (hostPixelBytes(depth) + kFloatPixelBytes);
}

// Per canvas pixel (the source's size): the output image, its rows for the file, and the plug-in's
// float copies.
double canvasBytes(const InputFile& source, Depth depth) {
    return static_cast<double>(source.width()) * source.height() *
           (2.0 * hostPixelBytes(depth) + kCanvasFloatCopies * kFloatPixelBytes);
}

double physicalMemory() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? static_cast<double>(pages) * pageSize : 0.0;
}

std::string gigabytes(double bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f GB", bytes / kGigabyte);
    return text;
}

void refuse(const InputFile& input, double needed, double available) {
    throw ToolError("cannot read '" + input.path() + "': " + std::to_string(input.width()) + " x " +
                    std::to_string(input.height()) + " pixels need about " + gigabytes(needed) +
                    " of memory to render; this machine has " + gigabytes(available));
}

} // namespace

void checkRenderFitsInMemory(const InputFile& source, const InputFile& target, Depth depth) {
    const double available = physicalMemory();
    if (available <= 0.0)
        return; // unknown: nothing to judge by
    const double forSource = canvasBytes(source, depth) + inputBytes(source, depth);
    if (forSource > available)
        refuse(source, forSource, available);
    const double total = forSource + inputBytes(target, depth);
    if (total > available)
        refuse(target, total, available);
}

} // namespace render
