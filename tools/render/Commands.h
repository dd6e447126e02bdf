// The two jobs of veldrin-render: rendering image files, and the built-in demonstration.
#pragma once

#include "Options.h"

#include <string>

namespace render {

// Renders options.files through the bundle: one frame, or options.frames frames.
void renderFiles(const Options& options, const std::string& bundleDirectory);

// Generates two pictures, blends them with each preset and writes all of it into
// `folder` (created when missing) or, when it is empty, into a new temporary folder; prints the
// folder and its files.
void runDemo(const std::string& bundleDirectory, const std::string& folder);

} // namespace render
