// Image fetching and release, and pixel addressing with signed row steps.
#include "support/Clip.h"

#include "api/OfxAbiNames.h"
#include "support/HostServices.h"
#include "support/OfxExceptions.h"

#include <cstdint>
#include <utility>

namespace OFX {

using Private::gEffectSuite;

Image::Image(OfxPropertySetHandle imageHandle) : props(imageHandle) {
    depth = mapStringToBitDepthEnum(props.propGetString(kOfxImageEffectPropPixelDepth));
    components = mapStringToPixelComponentEnum(props.propGetString(kOfxImageEffectPropComponents));
    bounds.x1 = props.propGetInt(kOfxImagePropBounds, 0);
    bounds.y1 = props.propGetInt(kOfxImagePropBounds, 1);
    bounds.x2 = props.propGetInt(kOfxImagePropBounds, 2);
    bounds.y2 = props.propGetInt(kOfxImagePropBounds, 3);
    rowBytes = props.propGetInt(kOfxImagePropRowBytes);
    data = props.propGetPointer(kOfxImagePropData);
    bytesPerPixel = std::ptrdiff_t{bytesPerComponent(depth)} * componentCount(components);
}

Image::~Image() {
    // A release failure cannot be reported from here, and the image is gone either way.
    gEffectSuite->clipReleaseImage(props.propSetHandle());
}

void* Image::getPixelAddress(int x, int y) const {
    if (data == nullptr || bytesPerPixel == 0 || x < bounds.x1 || x >= bounds.x2 || y < bounds.y1 ||
        y >= bounds.y2) {
        return nullptr;
    }
    // 64-bit offsets: a row step times a row count may exceed int, and the step may be negative.
    const std::ptrdiff_t offset = (std::ptrdiff_t{y} - bounds.y1) * rowBytes +
                                  (std::ptrdiff_t{x} - bounds.x1) * bytesPerPixel;
    return static_cast<char*>(data) + offset;
}

Clip::Clip(std::string name, OfxImageClipHandle clipHandle, OfxPropertySetHandle clipProps)
    : clipName(std::move(name)), handle(clipHandle), props(clipProps) {}

bool Clip::isConnected() const {
    return props.propGetInt(kOfxImageClipPropConnected) != 0;
}

BitDepthEnum Clip::getPixelDepth() const {
    return mapStringToBitDepthEnum(props.propGetString(kOfxImageEffectPropPixelDepth));
}

PixelComponentEnum Clip::getPixelComponents() const {
    return mapStringToPixelComponentEnum(props.propGetString(kOfxImageEffectPropComponents));
}

Image* Clip::fetchImage(double time) const {
    OfxPropertySetHandle imageHandle = nullptr;
    const OfxStatus status =
        gEffectSuite->clipGetImage(handle, OfxTime{time}, nullptr, &imageHandle);
    if (status == kOfxStatFailed) {
        return nullptr;
    }
    throwSuiteStatusException(status);
    if (imageHandle == nullptr) {
        throw Exception::Suite(kOfxStatErrBadHandle, "host returned no image handle");
    }
    // Until the Image exists and owns the handle, a failure (its properties, or memory for the
    // object itself) must still hand the image back.
    struct ReleaseOnFailure {
        OfxPropertySetHandle pending;
        ~ReleaseOnFailure() {
            if (pending != nullptr)
                gEffectSuite->clipReleaseImage(pending);
        }
    } guard{imageHandle};
    auto* image = new Image(imageHandle);
    guard.pending = nullptr;
    return image;
}

} // namespace OFX
