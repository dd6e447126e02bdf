// The demonstration's two generated pictures, with structure at several scales so that the
// multi-band seam shows: broad colour fields, shapes of a hundred pixels, and fine lines.
#pragma once

#include "HostImage.h"

#include <memory>

namespace render {

// Opaque 8-bit RGBA host images of the given size (bounds from the origin).
std::shared_ptr<ofxhost::HostImage> warmPicture(int width, int height);
std::shared_ptr<ofxhost::HostImage> coolPicture(int width, int height);

} // namespace render
