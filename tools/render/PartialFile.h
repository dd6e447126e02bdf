// A temporary file beside an output, written through a proxy that notices every failed write, and
// renamed to the output only when all of it reached the file.
#pragma once

#include <OpenImageIO/filesystem.h>

#include <memory>
#include <string>

namespace render {

class PartialFile {
public:
    // Creates a new hidden file with a short name in the output's folder, so that any name the
    // folder takes for the output fits; throws ToolError when it cannot be created.
    explicit PartialFile(const std::string& outputPath);
    // Removes the file unless it was renamed.
    ~PartialFile();
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;

    // What the image writer writes through; it records the first write that failed.
    OIIO::Filesystem::IOProxy* proxy();

    // Why the first failed write failed ("File too large"), or empty while none has: the system's
    // reason, which image writers tend to bury in their own words.
    std::string writeFailure() const;

    // Throws ToolError when a write or the closing failed; otherwise renames the file to
    // outputPath, replacing any file of that name.
    void commit();

private:
    class CheckedFile;

    std::string outputPath;
    std::string path;
    std::unique_ptr<CheckedFile> file;
    bool renamed = false;
};

} // namespace render
