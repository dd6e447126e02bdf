// Decoding TIFFs of 64-bit float channels with libtiff, a band of rows at a time.
#pragma once

#include <memory>
#include <string>

namespace render {

// OpenImageIO 2.4.7's TIFF reader leaves the caller's buffer of 64-bit channels unwritten, and
// reports success, for reads of tiles, of part of a strip, of one row and of wide rows; these
// files are decoded here instead, from whole encoded strips or tiles of each plane.
class TiffDoubles {
public:
    // Opens the file and checks that it holds grey or RGB channels of 64-bit floats in strips or
    // tiles of rows of whole pixels, each held by the file. Throws ToolError ("cannot read
    // 'PATH': <reason>") for anything else, and when libtiff cannot read the header.
    explicit TiffDoubles(const std::string& path);
    ~TiffDoubles();
    TiffDoubles(const TiffDoubles&) = delete;
    TiffDoubles& operator=(const TiffDoubles&) = delete;

    int width() const;
    int height() const;
    int channels() const;
    // Rows decoded together: a strip's or a row of tiles' height, at most the picture's.
    int bandHeight() const;
    // The bytes of the buffer that readBand() decodes a strip of separate planes or a tile into,
    // 0 where it decodes into the caller's rows.
    double blockBytes() const;

    // Decodes the rows from `first`, a multiple of bandHeight(), to the next band or the end
    // of the picture into `rows`: width() * channels() values a row, channels interleaved, rows
    // top-down. Throws ToolError with libtiff's reason when the data is damaged or cut short.
    void readBand(int first, double* rows);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace render
