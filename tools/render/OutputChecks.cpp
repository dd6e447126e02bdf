// The output's folder by stat and access, the output's name by stat and lstat.
#include "OutputChecks.h"

#include "ToolError.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace render {

std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".")
           : slash == 0               ? std::string("/")
                                      : path.substr(0, slash);
}

void checkOutputFolder(const std::string& outputPath) {
    const std::string folder = folderOf(outputPath);
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0)
        throw ToolError("cannot write '" + outputPath + "': " + std::strerror(errno));
    if (!S_ISDIR(info.st_mode))
        throw ToolError("cannot write '" + outputPath + "': " + std::strerror(ENOTDIR));
    if (access(folder.c_str(), W_OK | X_OK) != 0)
        throw ToolError("cannot write '" + outputPath + "': " + std::strerror(errno));
}

void checkOutputName(const std::string& name, const std::vector<const InputFile*>& inputs) {
    struct stat info {};
    if (stat(name.c_str(), &info) != 0) {
        // A name the folder cannot hold fails here, not after the render.
        if (errno == ENAMETOOLONG)
            throw ToolError("cannot write '" + name + "': " + std::strerror(errno));
        return;
    }
    // The finished file is renamed to the name, which replaces a link to a folder but never a
    // folder.
    struct stat entry {};
    if (lstat(name.c_str(), &entry) == 0 && S_ISDIR(entry.st_mode))
        throw ToolError("cannot write '" + name + "': " + std::strerror(EISDIR));
    for (const InputFile* input : inputs) {
        if (input->isSameFile(name)) {
            throw ToolError("cannot write '" + name + "': it is the input '" + input->path() + "'");
        }
    }
}

} // namespace render
