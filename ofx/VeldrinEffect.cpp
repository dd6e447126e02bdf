// VeldrinEffect: member fetches, parameter reads, presets, and the render through the engine.
#include "VeldrinEffect.h"

#include "ChoiceOptions.h"
#include "EffectNames.h"
#include "ImageIO.h"
#include "support/OfxExceptions.h"
#include "veldrin/Blend.h"
#include "veldrin/Canvas.h"
#include "veldrin/ParamVocabulary.h"

#include <limits>
#include <memory>
#include <stdexcept>
#include <utility>

namespace veldrin::ofx {

namespace {

// A clip or parameter the host does not know, or has of another kind, leaves the member empty.
// Memory exhaustion is not caught: it fails the instance's creation instead of hiding a control.
template <class Fetch> auto fetchOptional(Fetch fetch) -> decltype(fetch()) {
    try {
        return fetch();
    } catch (const OFX::Exception::Suite&) {
    } catch (const OFX::Exception::TypeRequest&) {
    } catch (const OFX::Exception::PropertyUnknownToHost&) {
    }
    return nullptr;
}

int32_t choiceValue(const OFX::ChoiceParam& param, const char* popup, double time) {
    return valueForIndex(parseChoiceOptions(popup), param.getValueAtTime(time));
}

// An image's place on the canvas: columns x .. x + width - 1, rows y .. y + height - 1, top down.
struct Placement {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

struct Size {
    int32_t width = 0;
    int32_t height = 0;
};

// Integer division truncated toward zero: half(-3) is -1.
int32_t half(int32_t n) {
    return n / 2;
}

// Bounds extents are taken in 64 bits, since hostile bounds (x1 = INT_MIN, x2 = INT_MAX)
// overflow int; an extent that is negative or does not fit int32 is refused as the image
// readers refuse it.
int32_t checkedExtent(int64_t extent) {
    if (extent < 0 || extent > std::numeric_limits<int32_t>::max()) {
        throw std::length_error("image bounds out of range");
    }
    return static_cast<int32_t>(extent);
}

Size sizeOf(const OFX::Image& image) {
    const OfxRectI& bounds = image.getBounds();
    return {checkedExtent(int64_t{bounds.x2} - bounds.x1),
            checkedExtent(int64_t{bounds.y2} - bounds.y1)};
}

Placement centred(Size canvas, Size image) {
    return {half(canvas.width - image.width), half(canvas.height - image.height), image.width,
            image.height};
}

Placement atOrigin(Size image) {
    return {0, 0, image.width, image.height};
}

ImageBuffer readIntoCanvas(const OFX::Image& image, Size canvas, const Placement& place) {
    ImageBuffer buffer;
    readImage(&image, buffer);
    return placeInCanvas(std::move(buffer), canvas.width, canvas.height, place.x, place.y,
                         place.width, place.height);
}

} // namespace

VeldrinEffect::VeldrinEffect(OfxImageEffectHandle handle, bool transition)
    : OFX::ImageEffect(handle), isTransition(transition) {
    outputClip = fetchOptional([&] { return fetchClip(kOutputClip); });
    if (isTransition) {
        sourceClip = fetchOptional([&] { return fetchClip(kSourceFromClip); });
        targetClip = fetchOptional([&] { return fetchClip(kSourceToClip); });
        transitionParam = fetchOptional([&] { return fetchDoubleParam(kTransitionParam); });
    } else {
        sourceClip = fetchOptional([&] { return fetchClip(kSourceClip); });
        targetClip = fetchOptional([&] { return fetchClip(kTargetClip); });
        transitionAmountParam =
            fetchOptional([&] { return fetchDoubleParam(kTransitionAmountParam); });
        swapParam = fetchOptional([&] { return fetchBooleanParam(kSwapParam); });
    }
    presetParam = fetchOptional([&] { return fetchChoiceParam(kPresetParam); });
    resizeParam = fetchOptional([&] { return fetchChoiceParam(kResizeParam); });
    maskSourceParam = fetchOptional([&] { return fetchChoiceParam(kMaskSourceParam); });
    directionParam = fetchOptional([&] { return fetchChoiceParam(kDirectionParam); });
    smoothnessParam = fetchOptional([&] { return fetchDoubleParam(kSmoothnessParam); });
    pyramidLevelsParam = fetchOptional([&] { return fetchIntParam(kPyramidLevelsParam); });
}

LTParams VeldrinEffect::getParams(double time, bool hasTarget) const {
    LTParams settings;
    if (resizeParam != nullptr) {
        settings.resize = choiceValue(*resizeParam, kResizePopup, time);
    }
    if (maskSourceParam != nullptr) {
        settings.maskSource = choiceValue(*maskSourceParam, kMaskPopup, time);
    }
    if (directionParam != nullptr) {
        settings.direction = choiceValue(*directionParam, kDirectionPopup, time);
    }
    if (smoothnessParam != nullptr) {
        settings.smoothness = static_cast<float>(smoothnessParam->getValueAtTime(time) / 100.0);
    }
    if (pyramidLevelsParam != nullptr) {
        settings.pyramidLevels = pyramidLevelsParam->getValueAtTime(time);
    }
    if (isTransition) {
        double progress = 0.0;
        if (transitionParam != nullptr) {
            progress = transitionParam->getValueAtTime(time);
            progress = progress > 1.0 ? 1.0 : (progress < 0.0 ? 0.0 : progress);
        }
        settings.transitionAmount = static_cast<float>(progress);
    } else {
        if (transitionAmountParam != nullptr) {
            settings.transitionAmount =
                static_cast<float>(transitionAmountParam->getValueAtTime(time) / 100.0);
        }
        if (swapParam != nullptr) {
            settings.swap = swapParam->getValueAtTime(time);
        }
    }
    settings.hasTarget = hasTarget;
    return settings;
}

void VeldrinEffect::render(const OFX::RenderArguments& args) {
    const double t = args.time;
    if (outputClip == nullptr || sourceClip == nullptr) {
        throw OFX::Exception::Suite(kOfxStatFailed);
    }
    // Every image fetched here is owned by a unique_ptr, so it goes back to the host on every
    // path, failures included.
    const std::unique_ptr<OFX::Image> output(outputClip->fetchImage(t));
    if (!output) {
        throw OFX::Exception::Suite(kOfxStatFailed);
    }
    if (output->getPixelComponents() != OFX::ePixelComponentRGBA) {
        throw OFX::Exception::Suite(kOfxStatErrUnsupported);
    }
    const std::unique_ptr<OFX::Image> source(sourceClip->fetchImage(t));
    if (!source) {
        throw OFX::Exception::Suite(kOfxStatFailed);
    }
    // A target that is missing, unconnected or not delivered is no failure: the frame renders
    // from the first image alone.
    std::unique_ptr<OFX::Image> target;
    if (targetClip != nullptr && targetClip->isConnected()) {
        target.reset(targetClip->fetchImage(t));
    }
    const bool hasTarget = target != nullptr;
    const LTParams settings = getParams(t, hasTarget);

    const bool swapped = settings.swap && hasTarget;
    const OFX::Image& first = swapped ? *target : *source;
    const OFX::Image* second = swapped ? source.get() : target.get();

    const OfxRectI& outBounds = output->getBounds();
    const int64_t outWidth = int64_t{outBounds.x2} - outBounds.x1;
    const int64_t outHeight = int64_t{outBounds.y2} - outBounds.y1;
    if (outWidth <= 0 || outHeight <= 0) {
        return;
    }
    const Size canvas{checkedExtent(outWidth), checkedExtent(outHeight)};
    const Size sizeA = sizeOf(first);
    const Size sizeB = second != nullptr ? sizeOf(*second) : sizeA;

    // The transition centres both images; the blend keeps the source at the top-left corner and
    // centres the target, whichever of them comes first.
    Placement a;
    Placement b;
    if (isTransition) {
        a = centred(canvas, sizeA);
        b = centred(canvas, sizeB);
    } else if (swapped) {
        a = centred(canvas, sizeA);
        b = atOrigin(sizeB);
    } else {
        a = atOrigin(sizeA);
        b = centred(canvas, sizeB);
    }
    if (hasTarget) {
        if (settings.resize == ResizeMode::TargetToSource) {
            b = a;
        } else if (settings.resize == ResizeMode::SourceToTarget) {
            a = b;
        }
    }

    ImageBuffer canvasA = readIntoCanvas(first, canvas, a);
    if (!hasTarget || settings.transitionAmount <= 0.0f) {
        writeImage(canvasA, output.get());
        return;
    }
    ImageBuffer canvasB = readIntoCanvas(*second, canvas, b);
    // Equal placements make no pass.
    reconcileCoverage(canvasA, canvasB, a.x, a.y, a.width, a.height, b.x, b.y, b.width, b.height);
    const bool is32f = output->getPixelDepth() == OFX::eBitDepthFloat;
    writeImage(blendLaplacian(canvasA, canvasB, settings, is32f), output.get());
}

void VeldrinEffect::changedParam(const OFX::InstanceChangedArgs& /*args*/,
                                 const std::string& paramName) {
    if (paramName != kPresetParam || presetParam == nullptr) {
        return;
    }
    // The current value, not the value at the change's time: the popup does not animate.
    const int32_t preset = valueForIndex(parseChoiceOptions(kPresetPopup), presetParam->getValue());
    if (preset == PresetId::ChoosePreset) {
        return; // also the host's report of our own reset below
    }
    applyPreset(preset);
    presetParam->setValue(defaultIndexForValue(kPresetPopup, PresetId::ChoosePreset));
}

void VeldrinEffect::applyPreset(int32_t presetValue) {
    const PresetSettings* preset = findPreset(presetValue);
    if (preset == nullptr) {
        return;
    }
    if (maskSourceParam != nullptr) {
        maskSourceParam->setValue(defaultIndexForValue(kMaskPopup, preset->maskSource));
    }
    if (directionParam != nullptr) {
        directionParam->setValue(defaultIndexForValue(kDirectionPopup, preset->direction));
    }
    if (smoothnessParam != nullptr) {
        smoothnessParam->setValue(preset->smoothness);
    }
    if (pyramidLevelsParam != nullptr) {
        pyramidLevelsParam->setValue(preset->pyramidLevels);
    }
}

} // namespace veldrin::ofx
