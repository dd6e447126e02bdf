// Clip instances of an effect and the images fetched from them.
#pragma once

#include "api/OfxAbiCore.h"
#include "support/OfxTypes.h"
#include "support/PropertySet.h"

#include <cstddef>
#include <string>

namespace OFX {

// One image fetched from a clip; deleting it releases it to the host. Rows run bottom-up and
// may be padded, and the row step may be negative.
class Image {
public:
    // Owns the host image once constructed; should reading its properties fail, the caller
    // still owns it (Clip::fetchImage then releases it).
    explicit Image(OfxPropertySetHandle imageHandle);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    const PropertySet& getPropertySet() const { return props; }
    BitDepthEnum getPixelDepth() const { return depth; }
    PixelComponentEnum getPixelComponents() const { return components; }
    const OfxRectI& getBounds() const { return bounds; }
    int getRowBytes() const { return rowBytes; }
    void* getPixelData() const { return data; }

    // Address of pixel (x, y) in the host's pixel coordinates, or null outside the bounds or
    // when the depth or components have no fixed size.
    void* getPixelAddress(int x, int y) const;

private:
    PropertySet props;
    BitDepthEnum depth = eBitDepthNone;
    PixelComponentEnum components = ePixelComponentNone;
    OfxRectI bounds{0, 0, 0, 0};
    int rowBytes = 0;
    void* data = nullptr;
    std::ptrdiff_t bytesPerPixel = 0;
};

class Clip {
public:
    Clip(std::string name, OfxImageClipHandle handle, OfxPropertySetHandle props);
    Clip(const Clip&) = delete;
    Clip& operator=(const Clip&) = delete;

    const std::string& name() const { return clipName; }
    OfxImageClipHandle getHandle() const { return handle; }
    const PropertySet& getPropertySet() const { return props; }

    bool isConnected() const;
    BitDepthEnum getPixelDepth() const;
    PixelComponentEnum getPixelComponents() const;

    // The clip's image at a time, owned by the caller; null when the host has none there
    // (kOfxStatFailed). Any other failure raises the layer's status exceptions.
    Image* fetchImage(double time) const;

private:
    std::string clipName;
    OfxImageClipHandle handle;
    PropertySet props;
};

} // namespace OFX
