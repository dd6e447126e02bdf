// What is checked of an output name before any pixel is read.
#pragma once

#include "ImageFiles.h"

#include <string>
#include <vector>

namespace render {

// Throws ToolError unless the output's folder exists and this program may create files in it.
void checkOutputFolder(const std::string& outputPath);

// Throws ToolError when the name is too long for its folder, or names one of the inputs, however
// the path reaches it (a link, "..", "."): renaming the result onto it would destroy it.
void checkOutputName(const std::string& name, const std::vector<const InputFile*>& inputs);

} // namespace render
