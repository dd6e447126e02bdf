// Whether a render of these inputs fits in the memory this process may use, decided before
// anything is read.
#pragma once

#include "ImageFiles.h"
#include "Options.h"

namespace render {

// Throws ToolError, naming the input, its size and the bound, when the images and working copies
// of a render at this depth would need more than this process may use.
void checkRenderFitsInMemory(const InputFile& source, const InputFile& target, Depth depth);

} // namespace render
