// Whether a render of these inputs fits in the machine's memory, decided before anything is read.
#pragma once

#include "ImageFiles.h"
#include "Options.h"

namespace render {

// Throws ToolError, naming the input and its size, when the images and working copies of a render
// at this depth would need more than the machine's physical memory.
void checkRenderFitsInMemory(const InputFile& source, const InputFile& target, Depth depth);

} // namespace render
