// The layer's enumerations of contexts, depths, components and change reasons, with their strings.
#pragma once

#include <string>

namespace OFX {

enum ContextEnum {
    eContextNone,
    eContextGenerator,
    eContextFilter,
    eContextTransition,
    eContextPaint,
    eContextGeneral,
    eContextRetimer,
};

enum BitDepthEnum {
    eBitDepthNone,
    eBitDepthUByte,
    eBitDepthUShort,
    eBitDepthHalf,
    eBitDepthFloat,
    eBitDepthCustom,
};

enum PixelComponentEnum {
    ePixelComponentNone,
    ePixelComponentRGBA,
    ePixelComponentRGB,
    ePixelComponentAlpha,
    ePixelComponentCustom,
};

enum RenderSafetyEnum {
    eRenderUnsafe,
    eRenderInstanceSafe,
    eRenderFullySafe,
};

enum InstanceChangeReason {
    eChangeUserEdit,
    eChangePluginEdit,
    eChangeTime,
};

// Enum to host string; every value has one.
const char* mapContextEnumToString(ContextEnum context);
const char* mapBitDepthEnumToString(BitDepthEnum depth);
const char* mapPixelComponentEnumToString(PixelComponentEnum components);
const char* mapRenderSafetyEnumToString(RenderSafetyEnum safety);

// Host string to enum. A context the layer does not know throws Exception::Suite with
// kOfxStatErrValue; an unknown depth or component string is "custom"; an unknown change reason
// (a newer host's) counts as a user edit.
ContextEnum mapStringToContextEnum(const std::string& text);
BitDepthEnum mapStringToBitDepthEnum(const std::string& text);
PixelComponentEnum mapStringToPixelComponentEnum(const std::string& text);
InstanceChangeReason mapStringToInstanceChangeReason(const std::string& text);

// Bytes of one channel at a depth; 0 for none, custom and any depth without a fixed size.
int bytesPerComponent(BitDepthEnum depth);

// Channels per pixel; 0 for none and custom.
int componentCount(PixelComponentEnum components);

} // namespace OFX
