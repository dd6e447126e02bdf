// Reference side of the render tests: host images as the engine sees them, and expected frames
// made by calling the engine directly.
#pragma once

#include "HostImage.h"
#include "veldrin/BlendSettings.h"
#include "veldrin/ImageBuffer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace veldrintest {

// An image with a deterministic, uneven pattern: channel values spread over the depth's range
// (float: -0.1 to 1.1, so that unclamped results show).
std::shared_ptr<ofxhost::HostImage> patternImage(const std::string& depth, const OfxRectI& bounds,
                                                 int seed);

// The image as a buffer, row 0 at the top: byte and short channels times 1/255 and 1/65535 in
// float, float channels as they are.
veldrin::ImageBuffer toBuffer(const ofxhost::HostImage& image);

// A canvas placement, top-down: columns x .. x + width - 1, rows y .. y + height - 1.
struct Place {
    int x;
    int y;
    int width;
    int height;
};

// The frame the effect should write: the first image placed, and unless there is no second
// image or the amount is 0 or less, the second placed, both reconciled and blended.
veldrin::ImageBuffer expectedFrame(const veldrin::ImageBuffer& first, const Place& a,
                                   const veldrin::ImageBuffer* second, const Place& b,
                                   int canvasWidth, int canvasHeight,
                                   const veldrin::LTParams& params, bool is32f);

// Every channel of the output equals the expected frame converted to the output's depth
// (clamped and truncated for byte and short, NaN as 0; float exactly).
::testing::AssertionResult matchesFrame(const ofxhost::HostImage& output,
                                        const veldrin::ImageBuffer& expected);

// Every channel of the image still holds `value`.
::testing::AssertionResult holdsEverywhere(const ofxhost::HostImage& image, double value);

} // namespace veldrintest
