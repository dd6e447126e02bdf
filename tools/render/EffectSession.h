// One Veldrin plug-in driven through the OpenFX C ABI: loaded from the bundle, described, one
// instance created, its parameters set by name and its frames rendered.
#pragma once

#include "Host.h"
#include "HostImage.h"
#include "Options.h"
#include "PluginDriver.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ofxhost {
class Bundle;
}

namespace render {

constexpr const char* kBlendPluginId = "com.qrv.veldrin";
constexpr const char* kTransitionPluginId = "com.qrv.veldrintransition";
// The transition plug-in's progress, which OpenFX hosts drive.
constexpr const char* kTransitionParam = "Transition";

class EffectSession {
public:
    // Throws ToolError when the bundle does not load, lacks the plug-in, or an action fails.
    EffectSession(const std::string& bundleDirectory, EffectKind kind);
    ~EffectSession();
    EffectSession(const EffectSession&) = delete;
    EffectSession& operator=(const EffectSession&) = delete;

    // Presets first, so that the other settings override what a preset sets; then the rest in
    // order. Each value is checked against the plug-in's declaration (choice labels, ranges),
    // set, and reported to the plug-in as a user's edit. Throws ToolError on a bad name or value.
    void applySettings(const std::vector<std::pair<std::string, std::string>>& settings);
    void setParameter(const std::string& name, const std::string& value);

    // The parameter that --frames drives, and its value at the end of the transition.
    const char* progressParam() const;
    double progressFullValue() const;
    // True when a setting's name means the progress parameter.
    bool isProgressName(const std::string& name) const;
    // Sets the progress to a fraction 0 .. 1 of its full value and reports the change.
    void setProgress(double fraction);

    // The source and target clips hand out these images at every time.
    void connectInputs(std::shared_ptr<ofxhost::HostImage> source,
                       std::shared_ptr<ofxhost::HostImage> target);
    // Renders the frame at `time` into `output`; throws ToolError when the plug-in fails.
    void render(double time, std::shared_ptr<ofxhost::HostImage> output);

private:
    std::string canonicalName(const std::string& name) const;
    void reportChange(const std::string& name);

    EffectKind kind;
    ofxhost::Host host;
    std::unique_ptr<ofxhost::Bundle> bundle;
    std::unique_ptr<ofxhost::Plugin> plugin;
    std::unique_ptr<ofxhost::Instance> instance;
};

// Text for an OpenFX status code, e.g. "kOfxStatErrUnsupported".
std::string statusText(OfxStatus status);

} // namespace render
