// The blending engine's public interface in one include.
//
// Rules every engine function follows:
// - Images are passed by constant reference when read, by value when the callee may reuse the
//   caller's buffer (the caller moves it in), and returned by value; nothing keeps a reference to
//   a caller's image after it returns, and no state is kept between calls.
// - The four channels of a pixel, alpha included, are treated alike, channel by channel; nothing
//   multiplies or divides by alpha.
// - Pixel values are never clamped, and non-finite values pass through, until the last pass of
//   blendLaplacian cleans the result for the host's output depth.
// - Every per-row or per-pixel pass runs through parallel_for (maskToImage's plain copy aside),
//   except blendLaplacian's fused passes, which share one team of threads that the call starts
//   and joins; each worker writes its own rows or values, and concurrent renders may call any
//   function on different data.
// - Arithmetic is single precision in the order each function documents (no contraction, no
//   fast-math), except the affine warp's positions and coverage, which are double precision.
// - Failures leave only as the standard library's allocation and length errors, always on the
//   calling thread once every worker has finished; a worker thread that cannot be started, for
//   want of threads or of memory, has its share run by the threads that did start.
#pragma once

#include "veldrin/Blend.h"
#include "veldrin/BlendSettings.h"
#include "veldrin/Canvas.h"
#include "veldrin/ImageBuffer.h"
#include "veldrin/Mask.h"
#include "veldrin/ParallelFor.h"
#include "veldrin/Pyramid.h"
#include "veldrin/Resample.h"
#include "veldrin/Warp.h"
