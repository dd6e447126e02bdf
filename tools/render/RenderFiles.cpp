// Rendering the user's image files: one frame or a numbered sequence.
#include "Commands.h"

#include "EffectSession.h"
#include "FrameNames.h"
#include "ImageFiles.h"
#include "ProgressBar.h"
#include "ToolError.h"
#include "api/OfxAbiNames.h"

namespace render {

void renderFiles(const Options& options, const std::string& bundleDirectory) {
    // Everything that can be refused is checked before any pixel is read or written.
    InputFile source(options.files[0]);
    InputFile target(options.files[1]);
    const std::string& output = options.files[2];
    const Depth depth =
        options.depth ? *options.depth : defaultOutputDepth(output, source.storedDepth());
    checkOutputFormat(output, depth);

    EffectSession session(bundleDirectory, options.effect);
    if (options.frames > 1) {
        for (const auto& setting : options.settings) {
            if (session.isProgressName(setting.first)) {
                throw ToolError(std::string("--frames drives ") + session.progressParam() +
                                "; leave it out of --set");
            }
        }
    }
    session.applySettings(options.settings);
    session.connectInputs(source.read(depth), target.read(depth));

    ofxhost::ImageLayout layout;
    layout.depth = ofxDepth(depth);
    layout.components = kOfxImageComponentRGBA;
    layout.bounds = {0, 0, source.width(), source.height()};

    ProgressBar progress("Rendering", options.frames);
    for (int frame = 0; frame < options.frames; ++frame) {
        if (options.frames > 1)
            session.setProgress(static_cast<double>(frame) / (options.frames - 1));
        auto image = std::make_shared<ofxhost::HostImage>(layout);
        session.render(frame, image);
        writeImageFile(options.frames > 1 ? frameFileName(output, frame) : output, *image);
        progress.step();
    }
}

} // namespace render
