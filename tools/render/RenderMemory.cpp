// An estimate of a render's memory from the input sizes, against what the process may use.
#include "RenderMemory.h"

#include "ProcessMemory.h"
#include "ToolError.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace render {

namespace {

constexpr double kFloatPixelBytes = 16.0;
// Float RGBA copies of the canvas the plug-in holds at its peak: both canvases, the blend's
// pyramid levels (about one more) and its result.
constexpr double kCanvasFloatCopies = 4.0;
constexpr double kGibibyte = 1024.0 * 1024.0 * 1024.0;

double hostPixelBytes(Depth depth) {
    return depth == Depth::Byte ? 4.0 : depth == Depth::Short ? 8.0 : 16.0;
}

double hostImageBytes(const InputFile& input, Depth depth) {
    return static_cast<double>(input.width()) * input.height() * hostPixelBytes(depth);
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

std::string gibibytes(double bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f GiB", bytes / kGibibyte);
    return text;
}

std::string describe(const MemoryBound& bound) {
    switch (bound.source) {
    case MemoryBoundSource::Machine:
        break;
    case MemoryBoundSource::Cgroup:
        return "this process may use " + gibibytes(bound.bytes) + " (its cgroup's memory limit)";
    case MemoryBoundSource::AddressSpace:
        return "this process may use " + gibibytes(bound.bytes) +
               " (its address-space limit), of which " + gibibytes(bound.inUse) +
               " is mapped already";
    }
    return "this machine has " + gibibytes(bound.bytes);
}

void refuse(const InputFile& input, double needed, const MemoryBound& bound) {
    throw ToolError("cannot read '" + input.path() + "': " + std::to_string(input.width()) + " x " +
                    std::to_string(input.height()) + " pixels need about " + gibibytes(needed) +
                    " of memory to render; " + describe(bound));
}

} // namespace

void checkRenderFitsInMemory(const InputFile& source, const InputFile& target, Depth depth) {
    const MemoryBound bound = processMemoryBound();
    if (bound.bytes <= 0.0)
        return; // unknown: nothing to judge by
    const double available = bound.available();
    // Each input is decoded through buffers of its own, sized by its header, which are gone
    // before the plug-in makes its copies; either input may be read first.
    const double sourceDecoder = source.decoderBytes(depth);
    const double targetDecoder = target.decoderBytes(depth);
    const double renderingSource = canvasBytes(source, depth) + inputBytes(source, depth);
    const double forSource =
        std::max(renderingSource, hostImageBytes(source, depth) + sourceDecoder);
    if (forSource > available)
        refuse(source, forSource, bound);
    const double reading = hostImageBytes(source, depth) + hostImageBytes(target, depth) +
                           std::max(sourceDecoder, targetDecoder);
    const double total = std::max(renderingSource + inputBytes(target, depth), reading);
    if (total > available)
        refuse(target, total, bound);
}

} // namespace render
