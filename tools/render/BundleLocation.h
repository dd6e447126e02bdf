// Where veldrin-render looks for Veldrin.ofx.bundle when it is not told.
#pragma once

#include <string>
#include <vector>

namespace render {

// The folders to try, in order: the bundle built beside this program (build tree), the one
// installed under this program's prefix (<prefix>/OFX/Plugins), each folder of OFX_PLUGIN_PATH,
// and the platform's standard OpenFX folder.
std::vector<std::string> bundleCandidates();

// The first candidate that exists; throws ToolError naming the places tried when none does.
std::string findBundle();

} // namespace render
