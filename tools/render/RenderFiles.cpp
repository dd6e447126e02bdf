// Rendering the user's image files: one frame or a numbered sequence.
#include "Commands.h"

#include "EffectSession.h"
#include "FrameNames.h"
#include "ImageFiles.h"
#include "OutputChecks.h"
#include "ProgressBar.h"
#include "RenderMemory.h"
#include "ToolError.h"
#include "api/OfxAbiNames.h"

namespace render {

void renderFiles(const Options& options, const std::string& bundleDirectory) {
    // Everything that can be refused is checked before any pixel is read or written.
    InputFile source(options.files[0]);
    InputFile target(options.files[1]);
    const std::string& output = options.files[2];
    // Without --depth, the depth is chosen from the output name and the depth the source is stored
    // in.
    const Depth depth =
        options.depth ? *options.depth : defaultOutputDepth(output, source.storedDepth());
    checkOutputFormat(output, depth);

    // A '#' run numbers even a single frame, which is then frame 0 at progress 0.
    const bool sequence = options.frames > 1 || hasFrameNumberRun(output);
    auto nameOf = [&](int frame) { return sequence ? frameFileName(output, frame) : output; };
    checkOutputFolder(output);
    // Every frame's name is checked, so a later frame that would land on an input or a folder
    // stops the run before any rendering.
    for (int frame = 0; frame < options.frames; ++frame)
        checkOutputName(nameOf(frame), {&source, &target});
    checkRenderFitsInMemory(source, target, depth);

    EffectSession session(bundleDirectory, options.effect);
    if (sequence) {
        // In a sequence the progress parameter is set for every frame below, which would silently
        // override a value given with --set.
        for (const auto& setting : options.settings) {
            if (session.isProgressName(setting.first)) {
                throw ToolError(std::string("--frames drives ") + session.progressParam() +
                                "; leave it out of --set");
            }
        }
    }
    session.applySettings(options.settings);
    // Both inputs are decoded only now, after every check above has passed.
    session.connectInputs(source.read(depth), target.read(depth));

    ofxhost::ImageLayout layout;
    layout.depth = ofxDepth(depth);
    layout.components = kOfxImageComponentRGBA;
    // The output canvas takes the source's size, as the memory estimate assumed.
    layout.bounds = {0, 0, source.width(), source.height()};

    ProgressBar progress("Rendering", options.frames);
    for (int frame = 0; frame < options.frames; ++frame) {
        if (sequence) {
            session.setProgress(
                options.frames > 1 ? static_cast<double>(frame) / (options.frames - 1) : 0.0);
        }
        auto image = std::make_shared<ofxhost::HostImage>(layout);
        session.render(frame, image);
        writeImageFile(nameOf(frame), *image);
        progress.step();
    }
}

} // namespace render
