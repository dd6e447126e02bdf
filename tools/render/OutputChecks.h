// What is checked of an output name before any pixel is read.
#pragma once

#include "ImageFiles.h"

#include <string>
#include <vector>

namespace render {

// The folder a path's file is in: "." for a bare name, "/" for a file in the root.
std::string folderOf(const std::string& path);

// Throws ToolError unless the output's folder exists and this program may create files in it.
void checkOutputFolder(const std::string& outputPath);

// Throws ToolError when the name is too long for its folder, is an existing folder, or names one
// of the inputs, however the path reaches it (a link, "..", "."): renaming the result onto it
// would destroy it.
void checkOutputName(const std::string& name, const std::vector<const InputFile*>& inputs);

} // namespace render
