// String forms of the layer's enumerations, as the host reads and writes them.
#include "support/OfxTypes.h"

#include "api/OfxAbiNames.h"
#include "support/OfxExceptions.h"

namespace OFX {

// eContextNone has no host string. It, and any value outside the enum, falls through to the throw,
// which fails the action with kOfxStatErrValue.
const char* mapContextEnumToString(ContextEnum context) {
    switch (context) {
    case eContextGenerator:
        return kOfxImageEffectContextGenerator;
    case eContextFilter:
        return kOfxImageEffectContextFilter;
    case eContextTransition:
        return kOfxImageEffectContextTransition;
    case eContextPaint:
        return kOfxImageEffectContextPaint;
    case eContextGeneral:
        return kOfxImageEffectContextGeneral;
    case eContextRetimer:
        return kOfxImageEffectContextRetimer;
    case eContextNone:
        break;
    }
    throw Exception::Suite(kOfxStatErrValue, "no host string for the context");
}

// None, custom and any value outside the enum all give the kOfxBitDepthNone string, so custom does
// not round-trip: mapping eBitDepthCustom to a string and back yields eBitDepthNone.
const char* mapBitDepthEnumToString(BitDepthEnum depth) {
    switch (depth) {
    case eBitDepthUByte:
        return kOfxBitDepthByte;
    case eBitDepthUShort:
        return kOfxBitDepthShort;
    case eBitDepthHalf:
        return kOfxBitDepthHalf;
    case eBitDepthFloat:
        return kOfxBitDepthFloat;
    case eBitDepthNone:
    case eBitDepthCustom:
        break;
    }
    return kOfxBitDepthNone;
}

// As with depths, none, custom and any value outside the enum all give the none string, and custom
// comes back as ePixelComponentNone.
const char* mapPixelComponentEnumToString(PixelComponentEnum components) {
    switch (components) {
    case ePixelComponentRGBA:
        return kOfxImageComponentRGBA;
    case ePixelComponentRGB:
        return kOfxImageComponentRGB;
    case ePixelComponentAlpha:
        return kOfxImageComponentAlpha;
    case ePixelComponentNone:
    case ePixelComponentCustom:
        break;
    }
    return kOfxImageComponentNone;
}

// A value outside the enum falls back to the unsafe string.
const char* mapRenderSafetyEnumToString(RenderSafetyEnum safety) {
    switch (safety) {
    case eRenderUnsafe:
        return kOfxImageEffectRenderUnsafe;
    case eRenderInstanceSafe:
        return kOfxImageEffectRenderInstanceSafe;
    case eRenderFullySafe:
        return kOfxImageEffectRenderFullySafe;
    }
    return kOfxImageEffectRenderUnsafe;
}

// Comparisons are exact and case-sensitive. Unlike depths and components there is no fallback
// value: an unknown context throws, and its text is quoted in the message.
ContextEnum mapStringToContextEnum(const std::string& text) {
    if (text == kOfxImageEffectContextGenerator)
        return eContextGenerator;
    if (text == kOfxImageEffectContextFilter)
        return eContextFilter;
    if (text == kOfxImageEffectContextTransition)
        return eContextTransition;
    if (text == kOfxImageEffectContextPaint)
        return eContextPaint;
    if (text == kOfxImageEffectContextGeneral)
        return eContextGeneral;
    if (text == kOfxImageEffectContextRetimer)
        return eContextRetimer;
    throw Exception::Suite(kOfxStatErrValue, "unknown image effect context \"" + text + "\"");
}

// Any string that matches none of the known depths becomes eBitDepthCustom rather than an error.
BitDepthEnum mapStringToBitDepthEnum(const std::string& text) {
    if (text == kOfxBitDepthNone)
        return eBitDepthNone;
    if (text == kOfxBitDepthByte)
        return eBitDepthUByte;
    if (text == kOfxBitDepthShort)
        return eBitDepthUShort;
    if (text == kOfxBitDepthHalf)
        return eBitDepthHalf;
    if (text == kOfxBitDepthFloat)
        return eBitDepthFloat;
    return eBitDepthCustom;
}

// Any string that matches none of the known components becomes ePixelComponentCustom.
PixelComponentEnum mapStringToPixelComponentEnum(const std::string& text) {
    if (text == kOfxImageComponentNone)
        return ePixelComponentNone;
    if (text == kOfxImageComponentRGBA)
        return ePixelComponentRGBA;
    if (text == kOfxImageComponentRGB)
        return ePixelComponentRGB;
    if (text == kOfxImageComponentAlpha)
        return ePixelComponentAlpha;
    return ePixelComponentCustom;
}

// User edit is also the fallback, so an unknown reason cannot be told apart from a real user edit.
InstanceChangeReason mapStringToInstanceChangeReason(const std::string& text) {
    if (text == kOfxChangeUserEdited)
        return eChangeUserEdit;
    if (text == kOfxChangePluginEdited)
        return eChangePluginEdit;
    if (text == kOfxChangeTime)
        return eChangeTime;
    return eChangeUserEdit;
}

// Zero marks a depth with no fixed size. Half and unsigned short share 2 bytes, so an RGBA half
// pixel takes componentCount 4 × 2 = 8 bytes.
int bytesPerComponent(BitDepthEnum depth) {
    switch (depth) {
    case eBitDepthUByte:
        return 1;
    case eBitDepthUShort:
    case eBitDepthHalf:
        return 2;
    case eBitDepthFloat:
        return 4;
    case eBitDepthNone:
    case eBitDepthCustom:
        break;
    }
    return 0;
}

// Zero for none and custom, so a byte count built from these functions for an unknown format comes
// out 0.
int componentCount(PixelComponentEnum components) {
    switch (components) {
    case ePixelComponentRGBA:
        return 4;
    case ePixelComponentRGB:
        return 3;
    case ePixelComponentAlpha:
        return 1;
    case ePixelComponentNone:
    case ePixelComponentCustom:
        break;
    }
    return 0;
}

} // namespace OFX
