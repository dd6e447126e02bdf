// Reading and writing image files with OpenImageIO.
#include "ImageFiles.h"

#include "FrameNames.h"
#include "PartialFile.h"
#include "TiffDoubles.h"
#include "ToolError.h"
#include "api/OfxAbiNames.h"

#include <OpenImageIO/imageio.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace render {

namespace {

// Rows of an OpenFX image hold width * 4 channels of up to 4 bytes in an int, and the engine
// counts pixels in int32.
constexpr int64_t kMaxWidth = INT_MAX / 16;
constexpr int64_t kMaxPixels = INT32_MAX;
// Decoding goes through a buffer of about this many bytes.
constexpr size_t kBandBytes = size_t{1} << 20;
// Values converted by one call of OpenImageIO's conversion.
constexpr size_t kConvertValues = size_t{1} << 20;

// What is known when OpenImageIO fails without a reason (its PPM reader, for one, when the pixels
// run out).
constexpr const char* kUnreadableHeader = "OpenImageIO finds no picture it can read in it";
constexpr const char* kUnreadablePixels = "the file ends before its pixel data, or is damaged";
constexpr const char* kNoWriter = "OpenImageIO has no writer for it";
constexpr const char* kUnwritten = "OpenImageIO stopped before the file was complete";

// OpenImageIO's messages may run over several lines; ours are one, and never empty.
std::string oneLine(std::string text, const char* whenEmpty) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text.empty() ? std::string(whenEmpty) : text;
}

OIIO::TypeDesc channelType(Depth depth) {
    switch (depth) {
    case Depth::Byte:
        return OIIO::TypeDesc::UINT8;
    case Depth::Short:
        return OIIO::TypeDesc::UINT16;
    case Depth::Float:
        break;
    }
    return OIIO::TypeDesc::FLOAT;
}

size_t channelBytes(Depth depth) {
    return channelType(depth).size();
}

std::string lowerCase(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Lower-case extension of the file name, without the dot.
std::string extensionOf(const std::string& path) {
    const size_t dot = extensionDot(path);
    return dot == std::string::npos ? std::string() : lowerCase(path.substr(dot + 1));
}

struct OutputFormat {
    const char* name;
    bool byte;
    bool shortDepth;
    bool floatDepth;
};

// The format an extension (lower case, without the dot) names; null for none the tool writes.
const OutputFormat* formatOfExtension(const std::string& ext) {
    static const OutputFormat png{"PNG", true, true, false};
    static const OutputFormat tiff{"TIFF", true, true, true};
    static const OutputFormat exr{"OpenEXR", false, false, true};
    if (ext == "png")
        return &png;
    if (ext == "tif" || ext == "tiff")
        return &tiff;
    if (ext == "exr")
        return &exr;
    return nullptr;
}

const OutputFormat* outputFormatOf(const std::string& path) {
    return formatOfExtension(extensionOf(path));
}

// Copies one file row of `channels` values per pixel into an RGBA host row.
template <class T>
void expandRow(const T* in, int width, int channels, const int color[3], int alpha, T opaque,
               T* out) {
    for (int x = 0; x < width; ++x) {
        const T* pixel = in + static_cast<size_t>(x) * channels;
        out[4 * x + 0] = pixel[color[0]];
        out[4 * x + 1] = pixel[color[1]];
        out[4 * x + 2] = pixel[color[2]];
        out[4 * x + 3] = alpha >= 0 ? pixel[alpha] : opaque;
    }
}

// OpenImageIO 2.4.7's TIFF reader cannot be trusted with 64-bit channels (see TiffDoubles.h):
// these files are decoded with libtiff.
bool isTiffOf64BitChannels(const OIIO::ImageInput& input, const OIIO::ImageSpec& header) {
    return std::strcmp(input.format_name(), "tiff") == 0 &&
           header.get_int_attribute("oiio:BitsPerSample",
                                    8 * static_cast<int>(header.format.size())) > 32;
}

// libpng prints its errors on standard error before OpenImageIO reports them; our own message
// says the same in one line, so standard error is closed to the libraries while they work.
class QuietStandardError {
public:
    QuietStandardError() {
        std::fflush(stderr);
        saved = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved >= 0 && null >= 0)
            dup2(null, STDERR_FILENO);
        if (null >= 0)
            close(null);
    }
    ~QuietStandardError() {
        if (saved >= 0) {
            dup2(saved, STDERR_FILENO);
            close(saved);
        }
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved = -1;
};

// Which file channels make the RGBA of a host pixel.
struct ChannelMap {
    int color[3] = {0, 0, 0};
    int alpha = -1;   // -1: none, opaque
    int channels = 1; // decoded from the file: those up to the last one used
};

// Red, green and blue are the first three channels that are not alpha; fewer than three (grey)
// repeat the first.
ChannelMap channelMapOf(const OIIO::ImageSpec& header) {
    ChannelMap map;
    map.alpha = header.alpha_channel >= 0 && header.alpha_channel < header.nchannels
                    ? header.alpha_channel
                    : (header.nchannels == 2 ? 1 : -1);
    std::vector<int> colorChannels;
    for (int c = 0; c < header.nchannels && colorChannels.size() < 3; ++c) {
        if (c != map.alpha)
            colorChannels.push_back(c);
    }
    if (colorChannels.empty())
        colorChannels.push_back(map.alpha); // alpha only: a grey picture of its alpha
    map.color[0] = colorChannels[0];
    map.color[1] = colorChannels[colorChannels.size() > 2 ? 1 : 0];
    map.color[2] = colorChannels[colorChannels.size() > 2 ? 2 : 0];
    map.channels = std::max({map.color[0], map.color[1], map.color[2], map.alpha}) + 1;
    return map;
}

// Takes each decoded file row (top-down index `row`), converted to the image's depth, with
// `stride` values a pixel.
using RowSink = std::function<void(const unsigned char* in, int stride, int row)>;

// The rows that decodeWithOpenImageIO decodes together, each of `fileRow` bytes.
int openImageIOBandRows(const OIIO::ImageSpec& header, size_t fileRow) {
    const int height = header.height;
    const int unitHeight = header.tile_width > 0 ? header.tile_height : 1;
    const size_t unitRows =
        unitHeight > 0 && unitHeight < height ? static_cast<size_t>(unitHeight) : height;
    const size_t unitsPerBand = std::max<size_t>(1, kBandBytes / (fileRow * unitRows));
    return static_cast<int>(std::min<size_t>(unitRows * unitsPerBand, height));
}

// Decoded a band of rows at a time, so nothing picture-sized is filled before the file has shown
// its pixels. A band holds whole rows of tiles for tiled files (OpenImageIO 2.4 divides by zero
// reading them by scanlines).
void decodeWithOpenImageIO(OIIO::ImageInput& input, const OIIO::ImageSpec& header, int channels,
                           OIIO::TypeDesc type, const std::string& path, const RowSink& store) {
    const int width = header.width;
    const int height = header.height;
    const bool tiled = header.tile_width > 0;
    const size_t fileRow = static_cast<size_t>(width) * channels * type.size();
    const int bandRows = openImageIOBandRows(header, fileRow);
    std::unique_ptr<unsigned char[]> band(new unsigned char[fileRow * bandRows]);
    for (int first = 0; first < height; first += bandRows) {
        const int last = std::min(first + bandRows, height);
        const int y0 = header.y + first;
        const int y1 = header.y + last;
        const bool read =
            tiled ? input.read_tiles(0, 0, header.x, header.x + width, y0, y1, header.z,
                                     header.z + 1, 0, channels, type, band.get())
                  : input.read_scanlines(0, 0, y0, y1, header.z, 0, channels, type, band.get());
        if (!read) {
            throw ToolError("cannot read '" + path +
                            "': " + oneLine(input.geterror(), kUnreadablePixels));
        }
        for (int row = first; row < last; ++row)
            store(band.get() + fileRow * (row - first), channels, row);
    }
}

// A band is a strip or a row of tiles. Rows are converted with OpenImageIO's conversion, the one
// its own reads apply, so a file that it did read right reads as before.
void decodeTiffDoubles(TiffDoubles& doubles, OIIO::TypeDesc type, const RowSink& store) {
    const int height = doubles.height();
    const int bandRows = doubles.bandHeight();
    const size_t rowValues = static_cast<size_t>(doubles.width()) * doubles.channels();
    std::vector<double> band(rowValues * bandRows);
    std::vector<unsigned char> converted(rowValues * type.size());
    for (int first = 0; first < height; first += bandRows) {
        doubles.readBand(first, band.data());
        for (int row = first; row < std::min(first + bandRows, height); ++row) {
            const double* in = band.data() + rowValues * (row - first);
            // OpenImageIO counts the values of one conversion in int.
            for (size_t done = 0; done < rowValues; done += kConvertValues) {
                const size_t count = std::min(rowValues - done, kConvertValues);
                OIIO::convert_pixel_values(OIIO::TypeDesc::DOUBLE, in + done, type,
                                           converted.data() + done * type.size(),
                                           static_cast<int>(count));
            }
            store(converted.data(), doubles.channels(), row);
        }
    }
}

} // namespace

struct InputFile::Impl {
    std::string path;
    dev_t device = 0;
    ino_t inode = 0;
    std::unique_ptr<OIIO::ImageInput> input;
    OIIO::ImageSpec header;
    // Set for a TIFF of 64-bit channels, which it decodes instead of OpenImageIO.
    std::unique_ptr<TiffDoubles> doubles;
};

InputFile::InputFile(const std::string& path) : impl(std::make_unique<Impl>()) {
    impl->path = path;
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        throw ToolError("cannot read '" + path + "': " + std::strerror(errno));
    if (S_ISDIR(info.st_mode))
        throw ToolError("cannot read '" + path + "': it is a folder");
    // A device never ends and a FIFO blocks: neither is a picture.
    if (!S_ISREG(info.st_mode))
        throw ToolError("cannot read '" + path + "': it is not a regular file");
    impl->device = info.st_dev;
    impl->inode = info.st_ino;
    // Pixels as stored: a PNG's or TIFF's unassociated alpha is not premultiplied on reading.
    OIIO::ImageSpec config;
    config.attribute("oiio:UnassociatedAlpha", 1);
    {
        const QuietStandardError quiet;
        impl->input = OIIO::ImageInput::open(path, &config);
    }
    if (!impl->input)
        throw ToolError("cannot read '" + path +
                        "': " + oneLine(OIIO::geterror(), kUnreadableHeader));
    impl->header = impl->input->spec();
    const OIIO::ImageSpec& header = impl->header;
    // Rows are addressed by their place in the file's pixel window, which must stay in int.
    if (header.width <= 0 || header.height <= 0 || header.depth != 1 || header.nchannels <= 0 ||
        int64_t{header.x} + header.width > INT_MAX || int64_t{header.y} + header.height > INT_MAX)
        throw ToolError("cannot read '" + path + "': it holds no two-dimensional picture");
    if (header.width > kMaxWidth || int64_t{header.width} * header.height > kMaxPixels) {
        throw ToolError("cannot read '" + path + "': " + std::to_string(header.width) + " x " +
                        std::to_string(header.height) + " pixels is too large");
    }
    if (isTiffOf64BitChannels(*impl->input, header)) {
        {
            const QuietStandardError quiet;
            impl->doubles = std::make_unique<TiffDoubles>(path);
        }
        // Its rows are converted and spread into RGBA by the header OpenImageIO read.
        if (impl->doubles->width() != header.width || impl->doubles->height() != header.height ||
            impl->doubles->channels() != header.nchannels ||
            header.format != OIIO::TypeDesc::DOUBLE) {
            throw ToolError("cannot read '" + path +
                            "': libtiff and OpenImageIO read its header differently");
        }
    }
}

InputFile::~InputFile() = default;

const std::string& InputFile::path() const {
    return impl->path;
}

bool InputFile::isSameFile(const std::string& otherPath) const {
    struct stat info {};
    return stat(otherPath.c_str(), &info) == 0 && info.st_dev == impl->device &&
           info.st_ino == impl->inode;
}

Depth InputFile::storedDepth() const {
    const OIIO::TypeDesc format = impl->header.format;
    if (format == OIIO::TypeDesc::UINT8)
        return Depth::Byte;
    if (format == OIIO::TypeDesc::UINT16)
        return Depth::Short;
    return Depth::Float;
}

int InputFile::width() const {
    return impl->header.width;
}

int InputFile::height() const {
    return impl->header.height;
}

double InputFile::decoderBytes(Depth depth) const {
    const OIIO::ImageSpec& header = impl->header;
    const size_t typeBytes = channelType(depth).size();
    if (impl->doubles) {
        // decodeTiffDoubles's band of doubles and its converted row, and the decoder's own block.
        const double rowValues = static_cast<double>(header.width) * impl->doubles->channels();
        return rowValues * impl->doubles->bandHeight() * sizeof(double) + rowValues * typeBytes +
               impl->doubles->blockBytes();
    }
    const size_t fileRow =
        static_cast<size_t>(header.width) * channelMapOf(header).channels * typeBytes;
    return static_cast<double>(fileRow) * openImageIOBandRows(header, fileRow);
}

std::shared_ptr<ofxhost::HostImage> InputFile::read(Depth depth) {
    const OIIO::ImageSpec& header = impl->header;
    const int width = header.width;
    const int height = header.height;

    const ChannelMap map = channelMapOf(header);
    const int* color = map.color;
    const int alpha = map.alpha;

    const OIIO::TypeDesc type = channelType(depth);
    ofxhost::ImageLayout layout;
    layout.depth = ofxDepth(depth);
    layout.components = kOfxImageComponentRGBA;
    layout.bounds = {0, 0, width, height};
    auto image = std::make_shared<ofxhost::HostImage>(layout);

    // Copies a file row of `stride` values a pixel, converted to the image's depth, into the
    // image's row for it.
    const auto store = [&](const unsigned char* in, int stride, int row) {
        // File rows run top-down, OpenFX rows bottom-up.
        auto* out = static_cast<unsigned char*>(image->data()) +
                    static_cast<ptrdiff_t>(height - 1 - row) * image->rowBytes();
        switch (depth) {
        case Depth::Byte:
            expandRow<uint8_t>(in, width, stride, color, alpha, 255, out);
            break;
        case Depth::Short:
            expandRow<uint16_t>(reinterpret_cast<const uint16_t*>(in), width, stride, color, alpha,
                                65535, reinterpret_cast<uint16_t*>(out));
            break;
        case Depth::Float:
            expandRow<float>(reinterpret_cast<const float*>(in), width, stride, color, alpha, 1.0f,
                             reinterpret_cast<float*>(out));
            break;
        }
    };

    const QuietStandardError quiet;
    if (impl->doubles) {
        decodeTiffDoubles(*impl->doubles, type, store);
    } else {
        decodeWithOpenImageIO(*impl->input, header, map.channels, type, impl->path, store);
    }
    return image;
}

const char* ofxDepth(Depth depth) {
    switch (depth) {
    case Depth::Byte:
        return kOfxBitDepthByte;
    case Depth::Short:
        return kOfxBitDepthShort;
    case Depth::Float:
        break;
    }
    return kOfxBitDepthFloat;
}

Depth defaultOutputDepth(const std::string& outputPath, Depth sourceDepth) {
    const OutputFormat* format = outputFormatOf(outputPath);
    if (format != nullptr && !format->byte && !format->shortDepth)
        return Depth::Float;
    if (format != nullptr && sourceDepth == Depth::Float && !format->floatDepth)
        return Depth::Short;
    return sourceDepth;
}

void checkOutputFormat(const std::string& outputPath, Depth depth) {
    const OutputFormat* format = outputFormatOf(outputPath);
    if (format == nullptr) {
        // A name such as ".png" is all extension: OpenImageIO finds no writer for it.
        const std::string name = outputPath.substr(outputPath.find_last_of('/') + 1);
        if (name.size() > 1 && name[0] == '.' &&
            formatOfExtension(lowerCase(name.substr(1))) != nullptr) {
            throw ToolError("cannot write '" + outputPath + "': '" + name +
                            "' has no name before its extension");
        }
        throw ToolError("cannot write '" + outputPath +
                        "': give it a .png, .tif, .tiff or .exr extension");
    }
    const bool holds = depth == Depth::Byte    ? format->byte
                       : depth == Depth::Short ? format->shortDepth
                                               : format->floatDepth;
    if (!holds) {
        throw ToolError(std::string("cannot write '") + outputPath + "': " + format->name +
                        " holds no " + depthName(depth) + " channels");
    }
}

void writeImageFile(const std::string& outputPath, ofxhost::HostImage& image) {
    const std::string& depthText = image.layout().depth;
    const Depth depth = depthText == kOfxBitDepthByte    ? Depth::Byte
                        : depthText == kOfxBitDepthShort ? Depth::Short
                                                         : Depth::Float;
    checkOutputFormat(outputPath, depth);
    const int width = image.width();
    const int height = image.height();
    const size_t row = static_cast<size_t>(width) * 4 * channelBytes(depth);

    // Top-down rows for the file.
    std::vector<unsigned char> pixels(row * height);
    for (int y = 0; y < height; ++y) {
        const auto* in = static_cast<const unsigned char*>(image.data()) +
                         static_cast<ptrdiff_t>(height - 1 - y) * image.rowBytes();
        std::memcpy(pixels.data() + row * y, in, row);
    }

    OIIO::ImageSpec header(width, height, 4, channelType(depth));
    header.alpha_channel = 3;
    // The channels are written as they are: no division by alpha for PNG or TIFF.
    header.attribute("oiio:UnassociatedAlpha", 1);

    PartialFile partial(outputPath);
    const QuietStandardError quiet;
    // The writer is chosen by the final name's extension.
    std::unique_ptr<OIIO::ImageOutput> output = OIIO::ImageOutput::create(outputPath);
    if (!output)
        throw ToolError("cannot write '" + outputPath +
                        "': " + oneLine(OIIO::geterror(), kNoWriter));
    const auto failure = [&] {
        const std::string cause = partial.writeFailure();
        return ToolError("cannot write '" + outputPath +
                         "': " + (cause.empty() ? oneLine(output->geterror(), kUnwritten) : cause));
    };
    if (!output->set_ioproxy(partial.proxy()) || !output->open(outputPath, header) ||
        !output->write_image(channelType(depth), pixels.data())) {
        const ToolError error = failure();
        output->close();
        throw error;
    }
    if (!output->close())
        throw failure();
    output.reset();
    partial.commit();
}

} // namespace render
