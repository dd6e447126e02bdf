// Process spawning, scratch folders, a FIFO's writer, OpenImageIO file helpers and the engine's
// reference render.
#include "RenderToolSupport.h"

#include "veldrin/Engine.h"

#include <OpenImageIO/imageio.h>
#include <tiffio.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

// The process's own environment, which spawnTool copies as the starting point for each child's
// environment.
extern char** environ;

namespace rendertest {

namespace {

// Deletes a file or a whole directory tree depth-first; every failure is ignored, so a missing
// path or an entry that cannot be removed is simply left behind.
void removeTree(const std::string& path) {
    struct stat info {};
    // lstat rather than stat, so a symbolic link is unlinked itself and never followed into the
    // folder it points at.
    if (lstat(path.c_str(), &info) != 0)
        return;
    if (S_ISDIR(info.st_mode)) {
        if (DIR* dir = opendir(path.c_str())) {
            while (dirent* entry = readdir(dir)) {
                const std::string name = entry->d_name;
                if (name != "." && name != "..")
                    removeTree(path + "/" + name);
            }
            closedir(dir);
        }
        // Runs only after every child has been removed, because rmdir refuses a directory that
        // still has entries.
        rmdir(path.c_str());
    } else {
        unlink(path.c_str());
    }
}

// Byte and Short map to their unsigned integer types; Float, and any value the switch does not
// list, falls through to FLOAT.
OIIO::TypeDesc typeOf(Depth depth) {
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

// The stored value that stands for 1.0 at each depth, e.g. 255 for Byte; Float pictures are
// already in 0..1 terms.
float fullScale(Depth depth) {
    return depth == Depth::Byte ? 255.0f : (depth == Depth::Short ? 65535.0f : 1.0f);
}

// Scrambles x with alternating xor-shifts and multiplies; testPicture feeds it pixel and channel
// indices to get noise that does not follow the gradient.
uint32_t hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// Reads a file into a four-channel RawImage, keeping stored integer values as they are (Byte 200
// stays 200.0f) rather than scaling them to 0..1; with as set, the pixels are converted to that
// depth while being read.
RawImage readWith(const std::string& path, const Depth* as) {
    OIIO::ImageSpec config;
    // Asks OpenImageIO to leave colour unassociated from alpha, so the values match what writeFile
    // stored.
    config.attribute("oiio:UnassociatedAlpha", 1);
    auto input = OIIO::ImageInput::open(path, &config);
    if (!input)
        throw std::runtime_error("cannot read " + path + ": " + OIIO::geterror());
    const OIIO::ImageSpec& header = input->spec();
    RawImage image;
    image.width = header.width;
    image.height = header.height;
    // Without a requested depth, any file format other than UINT8 or UINT16 (half, 32-bit integers
    // and so on) is read as Float.
    image.depth = as != nullptr                             ? *as
                  : header.format == OIIO::TypeDesc::UINT8  ? Depth::Byte
                  : header.format == OIIO::TypeDesc::UINT16 ? Depth::Short
                                                            : Depth::Float;
    const int channels = header.nchannels;
    // Sized for the file's own channel count; the padding to four channels happens afterwards.
    std::vector<float> values(static_cast<size_t>(image.width) * image.height * channels);
    if (image.depth == Depth::Float) {
        input->read_image(0, 0, 0, channels, OIIO::TypeDesc::FLOAT, values.data());
    } else if (image.depth == Depth::Short) {
        std::vector<uint16_t> raw(values.size());
        input->read_image(0, 0, 0, channels, OIIO::TypeDesc::UINT16, raw.data());
        // Converting each integer to float is exact, so a 16-bit value of 40000 stays 40000.0f.
        std::copy(raw.begin(), raw.end(), values.begin());
    } else {
        std::vector<uint8_t> raw(values.size());
        input->read_image(0, 0, 0, channels, OIIO::TypeDesc::UINT8, raw.data());
        std::copy(raw.begin(), raw.end(), values.begin());
    }
    // Every channel the file lacks up to the fourth is filled with full scale, and channels past
    // the fourth are dropped; e.g. a three-channel Byte file gains alpha 255.
    image.channels = 4;
    image.values.resize(static_cast<size_t>(image.width) * image.height * 4);
    for (size_t p = 0; p < static_cast<size_t>(image.width) * image.height; ++p) {
        for (int c = 0; c < 4; ++c) {
            image.values[p * 4 + c] = c < channels ? values[p * channels + c]
                                                   : fullScale(image.depth); // no alpha: opaque
        }
    }
    return image;
}

// Turns a RawImage into the engine's float buffer, dividing integer depths by their full scale and
// passing Float values through, including any outside 0..1.
veldrin::ImageBuffer toBuffer(const RawImage& image) {
    // The plug-in's reading: the stored value in float times the float reciprocal of full scale.
    const float scale = image.depth == Depth::Byte    ? 1.0f / 255.0f
                        : image.depth == Depth::Short ? 1.0f / 65535.0f
                                                      : 1.0f;
    veldrin::ImageBuffer buffer;
    buffer.allocate(image.width, image.height);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            veldrin::FloatPixel& p = buffer.pixels[static_cast<size_t>(y) * image.width + x];
            const bool isFloat = image.depth == Depth::Float;
            p.r = isFloat ? image.at(x, y, 0) : image.at(x, y, 0) * scale;
            p.g = isFloat ? image.at(x, y, 1) : image.at(x, y, 1) * scale;
            p.b = isFloat ? image.at(x, y, 2) : image.at(x, y, 2) * scale;
            p.a = isFloat ? image.at(x, y, 3) : image.at(x, y, 3) * scale;
        }
    }
    return buffer;
}

// The plug-in's writing: clamp the scaled value, then truncate; not-a-number gives 0.
float quantize(float f, Depth depth) {
    if (depth == Depth::Float)
        return f;
    // Float pictures returned above keep values beyond 0..1 unchanged; only integer depths are
    // clamped.
    const float full = fullScale(depth);
    const float scaled = f * full;
    // Catches negatives, zero and not-a-number alike, because every comparison with NaN is false.
    if (!(scaled > 0.0f))
        return 0.0f;
    // E.g. Byte 0.5 gives 127.5, truncated to 127; 1.2 gives 306, clamped to 255.
    return scaled >= full ? full : std::trunc(scaled);
}

struct Rect {
    int x, y, width, height;
};

// Integer division rounds toward zero: a 5-wide image on a 10-wide canvas starts at 2, and a
// 7-wide one on a 4-wide canvas starts at -3/2 = -1, reaching past the left edge.
Rect centred(int canvasW, int canvasH, int w, int h) {
    return {(canvasW - w) / 2, (canvasH - h) / 2, w, h};
}

// The CRC-32 that PNG stores after each chunk, worked one bit at a time with no table; the
// register starts all ones and is inverted at the end.
uint32_t crc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Four bytes, most significant first, as PNG lengths and dimensions are stored.
std::string bigEndian(uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
            static_cast<char>(value >> 8), static_cast<char>(value)};
}

// The length counts only the data, while the checksum covers the type and the data together.
std::string pngChunk(const std::string& type, const std::string& data) {
    return bigEndian(static_cast<uint32_t>(data.size())) + type + data +
           bigEndian(crc32(type + data));
}

// Starts a program with stdin on /dev/null and stdout, and stderr unless it goes to a
// pseudo-terminal, sent to files in a scratch folder; waits for it, then returns its exit code and
// both streams' text.
RunResult spawnTool(const std::vector<std::string>& args,
                    const std::map<std::string, std::string>& env, bool stderrOnTerminal,
                    const std::string& program, unsigned closed) {
    // Lives until the function returns, so both capture files can still be read after the child
    // exits; its destructor then deletes them.
    ScratchFolder capture;
    const std::string outPath = capture / "stdout";
    const std::string errPath = capture / "stderr";
    // An empty program means the render tool path fixed at build time.
    const std::string tool = program.empty() ? std::string(VELDRIN_RENDER_TOOL) : program;

    std::vector<std::string> argStrings{tool};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into argStrings' buffers, so argStrings must not change again until posix_spawn
    // has run.
    for (std::string& a : argStrings)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // A map, so an override replaces the inherited value and the child's environment comes out
    // sorted by name.
    std::map<std::string, std::string> variables;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const size_t equals = entry.find('=');
        variables[entry.substr(0, equals)] = entry.substr(equals + 1);
    }
    for (const auto& [name, value] : env) {
        // An empty value removes the variable, so this call cannot give a child a variable set to
        // the empty string.
        if (value.empty())
            variables.erase(name);
        else
            variables[name] = value;
    }
    std::vector<std::string> envStrings;
    for (const auto& [name, value] : variables)
        envStrings.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& e : envStrings)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    int master = -1;
    std::string terminal;
    if (stderrOnTerminal) {
        // O_NOCTTY keeps the new terminal from becoming this process's controlling terminal;
        // grantpt and unlockpt must both succeed before the other end can be opened by name.
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
            throw std::runtime_error("no pseudo-terminal");
        terminal = ptsname(master);
    }

    // Each open names the descriptor it must land on, so a descriptor closed before it (here or
    // in this process) cannot take its place.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    if (stderrOnTerminal) {
        // The child opens the terminal's other end as its stderr, so the tool sees a terminal
        // there while stdout still goes to a file.
        posix_spawn_file_actions_addopen(&actions, 2, terminal.c_str(), O_RDWR | O_NOCTTY, 0);
    } else {
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
    }
    // Bits 0, 1 and 2 of closed stand for stdin, stdout and stderr; file actions run in order, so
    // each close comes after that descriptor's open and the child starts with it closed.
    for (int fd = 0; fd <= 2; ++fd) {
        if ((closed & (1u << fd)) != 0)
            posix_spawn_file_actions_addclose(&actions, fd);
    }
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), envp.data());
    // The child has already applied the actions or failed, so they can be released before the
    // result is checked.
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        if (master >= 0)
            close(master);
        throw std::runtime_error("cannot start " + tool + ": " + std::strerror(spawned));
    }

    RunResult result;
    // The terminal is drained before waitpid, because a child that fills the terminal's buffer
    // would otherwise block on writing and never exit.
    if (master >= 0) {
        // Read until the child's end of the terminal is gone.
        char buffer[4096];
        for (;;) {
            const ssize_t n = read(master, buffer, sizeof buffer);
            if (n <= 0)
                break;
            result.err.append(buffer, static_cast<size_t>(n));
        }
        close(master);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal reports 128 plus the signal number, in the manner of the shell;
    // e.g. signal 9 gives 137.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = readBytes(outPath);
    // With a terminal, err already holds what was read from it and no stderr file was written.
    if (!stderrOnTerminal)
        result.err = readBytes(errPath);
    return result;
}

} // namespace

// Runs a program with all three standard descriptors open.
RunResult runTool(const std::vector<std::string>& args,
                  const std::map<std::string, std::string>& env, bool stderrOnTerminal,
                  const std::string& program) {
    return spawnTool(args, env, stderrOnTerminal, program, 0);
}

// Runs the render tool under /bin/sh after a prologue: with -c, argument becomes $0 for the
// prologue to use, the tool and args become "$@", and exec puts the tool in the shell's place so
// the prologue's limits and signal settings carry over.
RunResult runAfterShellPrologue(const std::string& prologue, const std::string& argument,
                                const std::vector<std::string>& args) {
    std::vector<std::string> shellArgs = {"-c", prologue + " && exec \"$@\"", argument,
                                          VELDRIN_RENDER_TOOL};
    shellArgs.insert(shellArgs.end(), args.begin(), args.end());
    return runTool(shellArgs, {}, false, "/bin/sh");
}

// Limits files the tool writes to blocks blocks through ulimit -f; with signalIgnored, SIGXFSZ is
// ignored first, and an ignored signal stays ignored across exec, so an oversized write fails in
// the tool instead of killing it.
RunResult runWithFileSizeLimit(int blocks, bool signalIgnored,
                               const std::vector<std::string>& args) {
    return runAfterShellPrologue(std::string(signalIgnored ? "trap '' XFSZ; " : "") +
                                     "ulimit -f \"$0\"",
                                 std::to_string(blocks), args);
}

// Like runTool with the default tool and environment, but closes the standard descriptors whose
// bits are set in closed; e.g. 2 closes only stdout.
RunResult runToolWithClosedStreams(unsigned closed, const std::vector<std::string>& args) {
    return spawnTool(args, {}, false, "", closed);
}

// Uses TMPDIR when it is set and non-empty, otherwise /tmp; mkdtemp replaces the six Xs in place
// and creates the directory.
ScratchFolder::ScratchFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/veldrin-render-test-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    root = pattern;
}

// Removes the folder and everything written under it.
ScratchFolder::~ScratchFolder() {
    removeTree(root);
}

// Names in the folder, or in sub below it, without "." and ".."; a folder that cannot be opened
// yields an empty list.
std::vector<std::string> ScratchFolder::entries(const std::string& sub) const {
    std::vector<std::string> names;
    const std::string path = sub.empty() ? root : root + "/" + sub;
    if (DIR* dir = opendir(path.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        closedir(dir);
    }
    // readdir's order depends on the file system, so names are sorted to make results comparable
    // between runs.
    std::sort(names.begin(), names.end());
    return names;
}

// Builds a deterministic picture in which each seed, size and depth always gives the same values:
// a per-channel gradient plus small noise, with alpha (channel 3) kept in a higher band than
// colour.
RawImage testPicture(int width, int height, Depth depth, int seed, int channels) {
    RawImage image;
    image.width = width;
    image.height = height;
    image.channels = channels;
    image.depth = depth;
    image.values.resize(static_cast<size_t>(width) * height * channels);
    const float full = fullScale(depth);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < channels; ++c) {
                // A gradient that differs per channel, plus fine noise.
                const float ramp = static_cast<float>((x * (c + 1) + y * (3 - c % 3) + seed * 7) %
                                                      (width + height)) /
                                   static_cast<float>(width + height);
                // Each channel's hash input differs (eight slots per pixel), and the result lies
                // in 0..0.24975, i.e. at most 999/4000.
                const float noise =
                    static_cast<float>(
                        hash(static_cast<uint32_t>((y * width + x) * 8 + c + seed * 100003)) %
                        1000) /
                    4000.0f;
                // E.g. x 3, y 2, channel 0, seed 0 on an 8 by 8 picture: ramp is (3 + 6) % 16 / 16
                // = 0.5625, so colour is 0.45 plus noise; colour spans about 0..1.05 and alpha
                // 0.35..1.1.
                float v = c == 3 ? 0.35f + 0.5f * ramp + noise : 0.8f * ramp + noise;
                if (depth == Depth::Float)
                    v = v * 1.75f - 0.25f; // beyond both ends of 0..1
                // Integer depths clamp to 0..1 and round to whole stored values, so writeFile's
                // float-to-integer conversion loses nothing.
                image.values[(static_cast<size_t>(y) * width + x) * channels + c] =
                    depth == Depth::Float ? v : std::round(std::clamp(v, 0.0f, 1.0f) * full);
            }
        }
    }
    return image;
}

// Writes a RawImage with unassociated alpha when it has four channels, tiled when tileSize is
// positive; any failure throws with OpenImageIO's message.
void writeFile(const std::string& path, const RawImage& image, int tileSize) {
    auto output = OIIO::ImageOutput::create(path);
    if (!output)
        throw std::runtime_error("no writer for " + path);
    OIIO::ImageSpec header(image.width, image.height, image.channels, typeOf(image.depth));
    header.alpha_channel = image.channels == 4 ? 3 : -1;
    header.attribute("oiio:UnassociatedAlpha", 1);
    if (tileSize > 0) {
        header.tile_width = tileSize;
        header.tile_height = tileSize;
        header.tile_depth = 1;
    }
    // A failed open makes the write below be skipped through ok, but close still runs.
    bool ok = output->open(path, header);
    if (image.depth == Depth::Float) {
        ok = ok && output->write_image(OIIO::TypeDesc::FLOAT, image.values.data());
    } else if (image.depth == Depth::Short) {
        std::vector<uint16_t> raw(image.values.begin(), image.values.end());
        ok = ok && output->write_image(OIIO::TypeDesc::UINT16, raw.data());
    } else {
        std::vector<uint8_t> raw(image.values.begin(), image.values.end());
        ok = ok && output->write_image(OIIO::TypeDesc::UINT8, raw.data());
    }
    // close is evaluated before ok so the file is always closed, even after a failed write.
    ok = output->close() && ok;
    if (!ok)
        throw std::runtime_error("cannot write " + path + ": " + output->geterror());
}

// Writes 64-bit floating-point samples with libtiff so that byte order, compression, predictor,
// planar layout and strips or tiles can all be chosen; afterwards it checks that the file's layout
// and byte order came out as requested.
void writeDoubleTiff(const std::string& path, int width, int height, int channels,
                     const std::vector<double>& values, const DoubleTiffLayout& layout) {
    // "b" and "l" force big-endian and little-endian files whatever the machine's own order.
    TIFF* tiff = TIFFOpen(path.c_str(), layout.bigEndian ? "wb" : "wl");
    if (tiff == nullptr)
        throw std::runtime_error("cannot create " + path);
    const uint16_t compression = layout.compression == TiffCompression::Lzw ? COMPRESSION_LZW
                                 : layout.compression == TiffCompression::Deflate
                                     ? COMPRESSION_ADOBE_DEFLATE
                                     : COMPRESSION_NONE;
    // A negative photometric in the layout means choose by channel count: one or two channels are
    // grey, three or more RGB.
    const uint16_t photometric = layout.photometric >= 0 ? static_cast<uint16_t>(layout.photometric)
                                 : channels < 3          ? PHOTOMETRIC_MINISBLACK
                                                         : PHOTOMETRIC_RGB;
    const bool tiled = layout.tileWidth > 0;
    bool ok = TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(width)) &&
              TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(height)) &&
              TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, static_cast<uint16_t>(channels)) &&
              TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, uint16_t{64}) &&
              TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, uint16_t{SAMPLEFORMAT_IEEEFP}) &&
              TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, photometric) &&
              TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression) &&
              TIFFSetField(tiff, TIFFTAG_PLANARCONFIG,
                           layout.separatePlanes ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    // Two or four channels mean grey or RGB plus one extra sample, declared as unassociated alpha.
    if (channels == 2 || channels == 4) {
        const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        ok = ok && TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, uint16_t{1}, &extra);
    }
    // A predictor of 1 means none, so the tag is only written for other values.
    if (layout.predictor != 1)
        ok = ok && TIFFSetField(tiff, TIFFTAG_PREDICTOR, static_cast<uint16_t>(layout.predictor));
    if (tiled) {
        ok = ok && TIFFSetField(tiff, TIFFTAG_TILEWIDTH, static_cast<uint32_t>(layout.tileWidth)) &&
             TIFFSetField(tiff, TIFFTAG_TILELENGTH, static_cast<uint32_t>(layout.tileHeight));
    } else if (layout.rowsPerStrip > 0) {
        ok = ok &&
             TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(layout.rowsPerStrip));
    }

    // Each strip or tile holds one channel, or all of them, of a block of pixels; tiles are whole
    // even where they reach past the picture.
    const int planes = layout.separatePlanes ? channels : 1;
    // With separate planes each block carries one channel, picked below by adding plane to the
    // index; otherwise plane stays 0 and every channel of a pixel is copied together.
    const int perPixel = layout.separatePlanes ? 1 : channels;
    const int blockWidth = tiled ? layout.tileWidth : width;
    // Without tiles or RowsPerStrip, the whole picture is written as one strip.
    const int blockHeight = tiled                     ? layout.tileHeight
                            : layout.rowsPerStrip > 0 ? layout.rowsPerStrip
                                                      : height;
    for (int plane = 0; ok && plane < planes; ++plane) {
        for (int y0 = 0; ok && y0 < height; y0 += blockHeight) {
            for (int x0 = 0; ok && x0 < width; x0 += blockWidth) {
                // The last strip is cut to the rows that remain, e.g. 10 rows at 4 per strip gives
                // 4, 4 and 2; tiles keep their full height.
                const int rows = tiled ? blockHeight : std::min(blockHeight, height - y0);
                // Zero-filled, so the parts of an edge tile outside the picture are written as
                // 0.0; e.g. 16-wide tiles on a 20-wide picture leave 12 zero columns in the second
                // tile.
                std::vector<double> block(static_cast<size_t>(blockWidth) * rows * perPixel, 0.0);
                for (int y = y0; y < std::min(y0 + rows, height); ++y) {
                    for (int x = x0; x < std::min(x0 + blockWidth, width); ++x) {
                        for (int c = 0; c < perPixel; ++c) {
                            block[(static_cast<size_t>(y - y0) * blockWidth + (x - x0)) * perPixel +
                                  c] =
                                values[(static_cast<size_t>(y) * width + x) * channels + c + plane];
                        }
                    }
                }
                // libtiff 4.5.0 swaps the bytes of a big-endian file's values before its
                // floating-point predictor, which wants them in the machine's order: swapped
                // beforehand, they reach it as they should.
                if (layout.bigEndian && layout.predictor == 3)
                    TIFFSwabArrayOfDouble(block.data(), block.size());
                const auto bytes = static_cast<tmsize_t>(block.size() * sizeof(double));
                // libtiff writes only what the block holds, so a byte count other than the one
                // passed marks the write as failed.
                ok = tiled ? TIFFWriteEncodedTile(tiff, TIFFComputeTile(tiff, x0, y0, 0, plane),
                                                  block.data(), bytes) == bytes
                           : TIFFWriteEncodedStrip(tiff, TIFFComputeStrip(tiff, y0, plane),
                                                   block.data(), bytes) == bytes;
            }
        }
    }
    // The layout asked for is the one written: without a RowsPerStrip, libtiff adds none.
    uint32_t rowsPerStrip = 0;
    // TIFFGetField reports whether the tag is present, and that must match whether RowsPerStrip
    // was asked for; tiled files are not checked.
    ok = ok && (tiled || (TIFFGetField(tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip) != 0) ==
                             (layout.rowsPerStrip > 0));
    ok = ok && TIFFWriteDirectory(tiff);
    TIFFClose(tiff);
    if (!ok)
        throw std::runtime_error("cannot write " + path);
    // A TIFF's first two bytes name its byte order, "MM" for big-endian and "II" for
    // little-endian.
    if (readBytes(path).substr(0, 2) != (layout.bigEndian ? "MM" : "II"))
        throw std::runtime_error(path + " has the wrong byte order");
}

// Overwrites one value of one tag in the first directory of a classic little-endian TIFF held in
// memory, throwing when the bytes end early, the tag is missing or not SHORT or LONG, or index is
// past the tag's count.
void setTiffTagValue(std::string& bytes, uint16_t tag, uint32_t index, uint32_t value) {
    const auto inside = [&](uint64_t offset, int size) {
        if (offset + size > bytes.size())
            throw std::runtime_error("the TIFF ends inside its directory");
    };
    // Reads size little-endian bytes at offset, after checking they lie inside the buffer.
    const auto at = [&](uint64_t offset, int size) {
        inside(offset, size);
        uint32_t read = 0;
        for (int i = size - 1; i >= 0; --i)
            read = read << 8 | static_cast<unsigned char>(bytes[offset + i]);
        return read;
    };
    // Only the classic little-endian header is accepted, so a big-endian file or a BigTIFF is
    // refused.
    if (bytes.compare(0, 4, std::string("II*\0", 4)) != 0)
        throw std::runtime_error("not a classic little-endian TIFF");
    // The header's second word is the offset of the first directory, whose first two bytes count
    // its 12-byte entries.
    const uint32_t directory = at(4, 4);
    const uint32_t entries = at(directory, 2);
    for (uint32_t e = 0; e < entries; ++e) {
        // Each entry holds the tag, the type, the count and then either the values or their
        // offset, at +0, +2, +4 and +8.
        const uint64_t entry = directory + 2 + uint64_t{12} * e;
        if (at(entry, 2) != tag)
            continue;
        const uint32_t type = at(entry + 2, 2);
        if (type != TIFF_SHORT && type != TIFF_LONG)
            throw std::runtime_error("tag " + std::to_string(tag) + " is not SHORT or LONG");
        const uint32_t count = at(entry + 4, 4);
        if (index >= count)
            throw std::runtime_error("tag " + std::to_string(tag) + " has no value " +
                                     std::to_string(index));
        // libtiff writes a size that fits as a SHORT; a lone one has room to become a LONG.
        const bool widen = type == TIFF_SHORT && value > 0xFFFF;
        // Widening is only possible for a single SHORT, whose two bytes then become a four-byte
        // LONG still inside the entry.
        if (widen && count != 1)
            throw std::runtime_error(std::to_string(value) + " does not fit a SHORT");
        // Only the low byte of the type is rewritten; both type codes fit in one byte, so the high
        // byte is already zero.
        if (widen)
            bytes[entry + 2] = static_cast<char>(TIFF_LONG);
        const int size = type == TIFF_SHORT && !widen ? 2 : 4;
        // Values of four bytes or fewer lie in the entry itself.
        const uint64_t values = uint64_t{count} * size <= 4 ? entry + 8 : at(entry + 8, 4);
        // E.g. three SHORTs need 6 bytes, so they lie at the offset stored at +8, and index 2 is
        // written 4 bytes past it.
        const uint64_t place = values + uint64_t{index} * size;
        inside(place, size);
        // Little-endian, lowest byte first, matching the header checked above.
        for (int i = 0; i < size; ++i)
            bytes[place + i] = static_cast<char>(value >> (8 * i));
        // Only the first entry with the tag is changed.
        return;
    }
    throw std::runtime_error("the TIFF has no tag " + std::to_string(tag));
}

// Keeps the depth the file was stored in.
RawImage readFile(const std::string& path) {
    return readWith(path, nullptr);
}

// The file's pixels are converted to as while being read.
RawImage readFileAs(const std::string& path, Depth as) {
    return readWith(path, &as);
}

// The temporary stream is flushed and closed at the end of the statement; nothing reports whether
// the write succeeded.
void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A file that cannot be opened yields an empty string.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// stat follows symbolic links, so a link whose target is gone counts as absent.
bool exists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

// Builds a PNG whose header declares a size by size RGBA picture while the IDAT chunk carries only
// emptyStream's bytes, which hold nothing like that many pixels.
std::string pngWithoutPixels(uint32_t size) {
    const std::string header =
        bigEndian(size) + bigEndian(size) + std::string{8, 6, 0, 0, 0}; // depth 8, RGBA
    const std::string emptyStream{'\x78', '\x9c', '\x03', '\x00', '\x00', '\x00', '\x00', '\x01'};
    // The eight-byte PNG signature, then IHDR, IDAT and IEND, each framed by pngChunk with its
    // length and checksum.
    return std::string("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) +
           pngChunk("IDAT", emptyStream) + pngChunk("IEND", "");
}

// Writes a deflate-compressed TIFF in the machine's byte order with one strip of 64-bit floats in
// which every sample is 0.5, using whatever layout libtiff picks for everything not set here.
void writeFlatDoubleTiff(const std::string& path, int width, int height, int channels) {
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (tiff == nullptr)
        throw std::runtime_error("cannot create " + path);
    bool ok = TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(width)) &&
              TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(height)) &&
              TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, static_cast<uint16_t>(channels)) &&
              TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, uint16_t{64}) &&
              TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, uint16_t{SAMPLEFORMAT_IEEEFP}) &&
              TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, uint16_t{PHOTOMETRIC_MINISBLACK}) &&
              TIFFSetField(tiff, TIFFTAG_COMPRESSION, uint16_t{COMPRESSION_ADOBE_DEFLATE}) &&
              TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, uint16_t{PLANARCONFIG_CONTIG}) &&
              TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(height));
    std::vector<double> row(static_cast<size_t>(width) * channels, 0.5);
    for (int y = 0; ok && y < height; ++y)
        ok = TIFFWriteScanline(tiff, row.data(), static_cast<uint32_t>(y), 0) == 1;
    ok = ok && TIFFWriteDirectory(tiff);
    TIFFClose(tiff);
    if (!ok)
        throw std::runtime_error("cannot write " + path);
}

// E.g. "/Apps/X.bundle/Contents/MacOS/x" gives "/Apps/X.bundle"; a path without "/Contents/" comes
// back whole, because substr up to npos takes everything.
std::string bundleFolderOf(const std::string& binary) {
    return binary.substr(0, binary.rfind("/Contents/"));
}

// Computes, through the engine's own functions, the picture the render tool should write for a
// source and target: both are placed on a canvas the source's size, blended, then quantized as the
// plug-in writes them, so the result can be compared exactly with the tool's output.
RawImage expectedRender(bool transition, const RawImage& source, const RawImage& target,
                        const veldrin::LTParams& given) {
    veldrin::LTParams params = given;
    params.hasTarget = true;
    const int canvasW = source.width;
    const int canvasH = source.height;
    // Swap only exchanges the pictures outside transition mode.
    const bool swapped = params.swap && !transition;
    const RawImage& first = swapped ? target : source;
    const RawImage& second = swapped ? source : target;

    // Without a transition the first picture sits at the origin at its own size and only the other
    // is centred; when swapped, it is the target that is centred and the source that sits at the
    // origin.
    Rect a{0, 0, first.width, first.height};
    Rect b{0, 0, second.width, second.height};
    if (transition) {
        a = centred(canvasW, canvasH, first.width, first.height);
        b = centred(canvasW, canvasH, second.width, second.height);
    } else if (swapped) {
        a = centred(canvasW, canvasH, first.width, first.height);
    } else {
        b = centred(canvasW, canvasH, second.width, second.height);
    }
    // These modes copy one rectangle onto the other, so placeInCanvas stretches that picture into
    // the same area.
    if (params.resize == veldrin::ResizeMode::TargetToSource)
        b = a;
    else if (params.resize == veldrin::ResizeMode::SourceToTarget)
        a = b;

    veldrin::ImageBuffer canvasA =
        veldrin::placeInCanvas(toBuffer(first), canvasW, canvasH, a.x, a.y, a.width, a.height);
    veldrin::ImageBuffer result;
    // With no transition amount only the first picture is placed and returned, and the second is
    // never used.
    if (params.transitionAmount <= 0.0f) {
        result = std::move(canvasA);
    } else {
        veldrin::ImageBuffer canvasB =
            veldrin::placeInCanvas(toBuffer(second), canvasW, canvasH, b.x, b.y, b.width, b.height);
        veldrin::reconcileCoverage(canvasA, canvasB, a.x, a.y, a.width, a.height, b.x, b.y, b.width,
                                   b.height);
        // Float sources tell the blend so; integer depths are clamped later by quantize.
        result = veldrin::blendLaplacian(canvasA, canvasB, params, source.depth == Depth::Float);
    }

    RawImage out;
    out.width = result.width;
    out.height = result.height;
    out.depth = source.depth;
    out.values.reserve(result.pixels.size() * 4);
    // Every pixel yields four values in r, g, b, a order, whatever the inputs' channel counts.
    for (const veldrin::FloatPixel& p : result.pixels) {
        for (float v : {p.r, p.g, p.b, p.a})
            out.values.push_back(quantize(v, out.depth));
    }
    return out;
}

// Returns a description of the first difference found (size first, then depth, then pixels row by
// row), or an empty string when the pictures match.
std::string compareImages(const RawImage& expected, const RawImage& actual) {
    std::ostringstream why;
    if (expected.width != actual.width || expected.height != actual.height) {
        why << "size " << actual.width << "x" << actual.height << ", expected " << expected.width
            << "x" << expected.height;
        return why.str();
    }
    if (expected.depth != actual.depth)
        return "depth differs";
    for (int y = 0; y < expected.height; ++y) {
        for (int x = 0; x < expected.width; ++x) {
            for (int c = 0; c < 4; ++c) {
                const float e = expected.at(x, y, c);
                const float v = actual.at(x, y, c);
                // Values must be exactly equal, except that NaN matches NaN, since NaN never
                // equals itself.
                if (!(e == v || (std::isnan(e) && std::isnan(v)))) {
                    why << "pixel (" << x << ", " << y << ") channel " << c << ": " << v
                        << ", expected " << e;
                    return why.str();
                }
            }
        }
    }
    return {};
}

} // namespace rendertest
