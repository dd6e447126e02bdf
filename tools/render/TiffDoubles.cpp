// Decoding TIFFs of 64-bit float channels with libtiff: whole encoded strips or tiles per plane.
#include "TiffDoubles.h"

#include "ToolError.h"

#include <tiffio.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <sys/stat.h>
#include <vector>

namespace render {

namespace {

// What is known when libtiff fails without a message.
constexpr const char* kUnreadableHeader = "libtiff finds no TIFF header it can read in it";
constexpr const char* kUnreadablePixels = "the file ends before its pixel data, or is damaged";

// libtiff's first error is the cause; what follows it only repeats it from further up.
int keepFirstError(TIFF*, void* userData, const char*, const char* format, va_list args) {
    auto* message = static_cast<std::string*>(userData);
    if (message->empty()) {
        char text[512];
        std::vsnprintf(text, sizeof text, format, args);
        *message = text;
    }
    return 1; // handled: libtiff's own handler would print it on standard error
}

// libtiff warns of what it reads past (unknown tags, say); none changes the pixels it hands out.
int ignoreWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

// a * b, or 0 when it overflows what a read can ask for.
uint64_t product(uint64_t a, uint64_t b) {
    constexpr uint64_t kMax = static_cast<uint64_t>(std::numeric_limits<tmsize_t>::max());
    return b != 0 && a > kMax / b ? 0 : a * b;
}

} // namespace

struct TiffDoubles::Impl {
    std::string path;
    std::string error;
    TIFF* tiff = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t channels = 0;
    bool tiled = false;
    bool separate = false;
    // A strip or a tile of one plane (of all channels when they are not separate).
    uint32_t blockWidth = 0;
    uint32_t blockHeight = 0;
    uint64_t blockBytes = 0;
    std::vector<double> block;

    ~Impl() {
        if (tiff != nullptr)
            TIFFClose(tiff);
    }

    [[noreturn]] void refuse(const std::string& reason) const {
        throw ToolError("cannot read '" + path + "': " + reason);
    }
    [[noreturn]] void fail(const char* whenNoMessage) const {
        refuse(error.empty() ? std::string(whenNoMessage) : error);
    }

    // A read is whole only when libtiff hands out every byte asked for and reports no error on
    // the way: some of its decoders fill what they could not decode with zeros.
    void check(tmsize_t got, tmsize_t wanted) const {
        if (got != wanted || !error.empty())
            fail(kUnreadablePixels);
    }

    // Channels per value of a block row: one plane's or all.
    uint16_t perPixel() const { return separate ? 1 : channels; }

    void refuseBlocksNotHeld(uint64_t planeRowBytes) const;
    void readStrips(int first, int rows, double* out);
    void readTiles(int first, int rows, double* out);
};

TiffDoubles::TiffDoubles(const std::string& path) : impl(std::make_unique<Impl>()) {
    impl->path = path;
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (options == nullptr)
        throw std::bad_alloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, keepFirstError, &impl->error);
    TIFFOpenOptionsSetWarningHandlerExtR(options, ignoreWarning, nullptr);
    // "m": read(), not a memory map, which would fault rather than fail on a file cut short
    // while it is read.
    impl->tiff = TIFFOpenExt(path.c_str(), "rm", options);
    TIFFOpenOptionsFree(options);
    if (impl->tiff == nullptr)
        impl->fail(kUnreadableHeader);
    TIFF* tiff = impl->tiff;

    uint16_t bits = 0;
    uint16_t sampleFormat = 0;
    uint16_t photometric = 0;
    uint16_t planar = 0;
    if (!TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &impl->width) ||
        !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &impl->height) ||
        !TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &impl->channels) ||
        !TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits) ||
        !TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &sampleFormat) ||
        !TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar)) {
        impl->fail(kUnreadableHeader);
    }
    // A file that names none reads as OpenImageIO 2.4.7 reads it: its channels as stored.
    if (!TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric))
        photometric = impl->channels >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
    if (impl->width == 0 || impl->height == 0 || impl->channels == 0 ||
        impl->width > static_cast<uint32_t>(std::numeric_limits<int>::max()) ||
        impl->height > static_cast<uint32_t>(std::numeric_limits<int>::max())) {
        impl->refuse("it holds no two-dimensional picture");
    }
    if (bits != 64 || sampleFormat != SAMPLEFORMAT_IEEEFP) {
        impl->refuse("its channels are " + std::to_string(bits) + "-bit " +
                     (sampleFormat == SAMPLEFORMAT_IEEEFP ? "floats" : "and not floats") +
                     "; of channels over 32 bits only 64-bit floats are read");
    }
    // White-is-zero grey reads as stored, as OpenImageIO 2.4.7 hands out 64-bit channels.
    if (photometric != PHOTOMETRIC_MINISBLACK && photometric != PHOTOMETRIC_MINISWHITE &&
        photometric != PHOTOMETRIC_RGB) {
        impl->refuse("it holds 64-bit channels of photometric interpretation " +
                     std::to_string(photometric) + "; only grey and RGB ones are read");
    }
    impl->separate = planar == PLANARCONFIG_SEPARATE;
    impl->tiled = TIFFIsTiled(tiff) != 0;

    // Every size is counted in bytes, as libtiff counts it, and checked against libtiff's own
    // count: a damaged header must not make either of them wrap around.
    const uint64_t planeRowBytes = product(product(impl->width, impl->perPixel()), sizeof(double));
    if (impl->tiled) {
        if (!TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &impl->blockWidth) ||
            !TIFFGetField(tiff, TIFFTAG_TILELENGTH, &impl->blockHeight) || impl->blockWidth == 0 ||
            impl->blockHeight == 0) {
            impl->refuse("its tiles have no size");
        }
        impl->blockBytes =
            product(product(product(impl->blockWidth, impl->blockHeight), impl->perPixel()),
                    sizeof(double));
        if (impl->blockBytes == 0 || impl->blockBytes != TIFFTileSize64(tiff))
            impl->refuse("its tiles are not whole pixels of 64-bit channels");
    } else {
        uint32_t rowsPerStrip = 0;
        if (!TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip) || rowsPerStrip == 0)
            impl->refuse("its strips hold no rows");
        impl->blockWidth = impl->width;
        impl->blockHeight = std::min(rowsPerStrip, impl->height);
        impl->blockBytes = product(planeRowBytes, impl->blockHeight);
        if (impl->blockBytes == 0 || impl->blockBytes != TIFFVStripSize64(tiff, impl->blockHeight))
            impl->refuse("its strips are not rows of whole pixels of 64-bit channels");
    }
    const uint32_t bandHeight = std::min(impl->blockHeight, impl->height);
    const uint64_t bandBytes =
        product(product(product(impl->width, impl->channels), sizeof(double)), bandHeight);
    if (bandBytes == 0) {
        impl->refuse(std::to_string(bandHeight) + " rows of " + std::to_string(impl->width) +
                     " pixels of " + std::to_string(impl->channels) +
                     " channels are too large to decode at once");
    }
    impl->refuseBlocksNotHeld(planeRowBytes);
}

TiffDoubles::~TiffDoubles() = default;

int TiffDoubles::width() const {
    return static_cast<int>(impl->width);
}

int TiffDoubles::height() const {
    return static_cast<int>(impl->height);
}

int TiffDoubles::channels() const {
    return impl->channels;
}

int TiffDoubles::bandHeight() const {
    return static_cast<int>(std::min(impl->blockHeight, impl->height));
}

double TiffDoubles::blockBytes() const {
    if (impl->tiled)
        return static_cast<double>(impl->blockBytes);
    return impl->separate ? static_cast<double>(impl->width) * bandHeight() * sizeof(double) : 0.0;
}

void TiffDoubles::readBand(int first, double* rows) {
    impl->error.clear();
    const int count = std::min(bandHeight(), height() - first);
    if (impl->tiled)
        impl->readTiles(first, count, rows);
    else
        impl->readStrips(first, count, rows);
}

// libtiff 4.5, reading without a memory map, takes an uncompressed strip or tile whole from its
// offset, as many bytes as its pixels take, whatever its byte count says: a block of no data, or
// one that a tile size at odds with the tables made, would hand out the file's header or other
// blocks as its pixels. Each block that a read will ask for is checked, and named as libtiff
// numbers it, before any is read or a buffer is sized for one.
void TiffDoubles::Impl::refuseBlocksNotHeld(uint64_t planeRowBytes) const {
    struct stat file {};
    if (fstat(TIFFFileno(tiff), &file) != 0)
        refuse(std::strerror(errno));
    const auto fileBytes = static_cast<uint64_t>(file.st_size);
    const uint64_t headerBytes = TIFFIsBigTIFF(tiff) ? 16 : 8;
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    const auto refuseBlock = [&](uint32_t index, const char* reason) {
        refuse(std::string(tiled ? "its tile " : "its strip ") + std::to_string(index) + " " +
               reason);
    };
    const uint16_t planes = separate ? channels : 1;
    for (uint16_t plane = 0; plane < planes; ++plane) {
        for (uint64_t y0 = 0; y0 < height; y0 += blockHeight) {
            for (uint64_t x0 = 0; x0 < width; x0 += blockWidth) {
                const auto x = static_cast<uint32_t>(x0);
                const auto y = static_cast<uint32_t>(y0);
                const uint32_t index = tiled ? TIFFComputeTile(tiff, x, y, 0, plane)
                                             : TIFFComputeStrip(tiff, y, plane);
                // As readStrips and readTiles ask: a strip's rows, the last one's fewer, or a
                // whole tile.
                const uint64_t wanted =
                    tiled ? blockBytes
                          : planeRowBytes * std::min<uint64_t>(blockHeight, height - y0);
                const uint64_t offset = TIFFGetStrileOffset(tiff, index);
                const uint64_t count = TIFFGetStrileByteCount(tiff, index);
                if (count == 0)
                    refuseBlock(index, "has no data");
                if (offset < headerBytes)
                    refuseBlock(index, "starts inside the file's header");
                if (count > fileBytes || offset > fileBytes - count)
                    refuseBlock(index, "reaches past the end of the file");
                if (compression == COMPRESSION_NONE && count < wanted)
                    refuseBlock(index, "holds fewer bytes than its pixels");
            }
        }
    }
}

void TiffDoubles::Impl::readStrips(int first, int rows, double* out) {
    const size_t planeValues = static_cast<size_t>(width) * rows;
    const auto bytes = static_cast<tmsize_t>(planeValues * perPixel() * sizeof(double));
    if (!separate) {
        // A strip of interleaved channels is already the band's layout.
        check(TIFFReadEncodedStrip(tiff, TIFFComputeStrip(tiff, first, 0), out, bytes), bytes);
        return;
    }
    block.resize(planeValues);
    for (uint16_t plane = 0; plane < channels; ++plane) {
        check(TIFFReadEncodedStrip(tiff, TIFFComputeStrip(tiff, first, plane), block.data(), bytes),
              bytes);
        for (size_t i = 0; i < planeValues; ++i)
            out[i * channels + plane] = block[i];
    }
}

void TiffDoubles::Impl::readTiles(int first, int rows, double* out) {
    block.resize(blockBytes / sizeof(double));
    const auto bytes = static_cast<tmsize_t>(blockBytes);
    const uint16_t planes = separate ? channels : 1;
    const size_t outRow = static_cast<size_t>(width) * channels;
    for (uint16_t plane = 0; plane < planes; ++plane) {
        for (uint32_t x0 = 0; x0 < width; x0 += blockWidth) {
            const uint32_t tile = TIFFComputeTile(tiff, x0, static_cast<uint32_t>(first), 0, plane);
            check(TIFFReadEncodedTile(tiff, tile, block.data(), bytes), bytes);
            // Tiles at the right and bottom edges reach past the picture.
            const uint32_t columns = std::min(blockWidth, width - x0);
            for (int y = 0; y < rows; ++y) {
                const double* in = block.data() + static_cast<size_t>(y) * blockWidth * perPixel();
                double* to =
                    out + static_cast<size_t>(y) * outRow + static_cast<size_t>(x0) * channels;
                if (!separate) {
                    std::copy(in, in + static_cast<size_t>(columns) * channels, to);
                } else {
                    for (uint32_t x = 0; x < columns; ++x)
                        to[static_cast<size_t>(x) * channels + plane] = in[x];
                }
            }
        }
    }
}

} // namespace render
