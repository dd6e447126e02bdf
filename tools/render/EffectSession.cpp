// Loading and describing the plug-in, typed parameter values from text, and rendering.
#include "EffectSession.h"

#include "Bundle.h"
#include "ToolError.h"
#include "api/OfxAbiNames.h"
#include "api/OfxStatusNames.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <sys/stat.h>

namespace render {

namespace {

constexpr const char* kPresetParam = "preset";
constexpr const char* kProgressAlias = "progress";
constexpr const char* kTransitionAmountParam = "transitionAmount";

const char* pluginIdOf(EffectKind kind) {
    return kind == EffectKind::Blend ? kBlendPluginId : kTransitionPluginId;
}

const char* contextOf(EffectKind kind) {
    return kind == EffectKind::Blend ? kOfxImageEffectContextGeneral
                                     : kOfxImageEffectContextTransition;
}

const char* sourceClipOf(EffectKind kind) {
    return kind == EffectKind::Blend ? "Source" : "SourceFrom";
}

const char* targetClipOf(EffectKind kind) {
    return kind == EffectKind::Blend ? "Target" : "SourceTo";
}

bool succeeded(OfxStatus status) {
    return status == kOfxStatOK || status == kOfxStatReplyDefault;
}

// What follows a failed action in a message: the status's name, but an allocation failure in
// words, which tell a user what to change.
std::string failureDetail(OfxStatus status) {
    // Every other status is added in parentheses through statusText, which falls back to "status
    // N" for a status without a name.
    return status == kOfxStatErrMemory ? ": not enough memory" : " (" + statusText(status) + ")";
}

std::string lowerCase(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string formatNumber(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Plain decimal notation only: strtod alone would also take hexadecimal, "inf" and "nan".
bool isDecimalNumber(const std::string& text) {
    size_t i = text.empty() || (text[0] != '+' && text[0] != '-') ? 0 : 1;
    auto digits = [&] {
        const size_t start = i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
            ++i;
        return i - start;
    };
    // "1", "-.5", "2." and "1e-3" are accepted. "." has no mantissa digits, "1e" has no exponent
    // digits, and "0x1p3" and " 1" stop before the end of the text, so all of these are rejected.
    size_t mantissaDigits = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissaDigits += digits();
    }
    if (mantissaDigits == 0)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (digits() == 0)
            return false;
    }
    return i == text.size();
}

double parseDouble(const std::string& name, const std::string& text) {
    if (!isDecimalNumber(text))
        throw ToolError(name + " takes a number, not '" + text + "'");
    // Underflow also sets ERANGE, but a tiny or subnormal value is still the number meant.
    const double value = std::strtod(text.c_str(), nullptr);
    // Text that passes the check can still overflow: "1e999" gives an infinity, which is rejected
    // here.
    if (!std::isfinite(value))
        throw ToolError(name + " takes a number, not '" + text + "'");
    return value;
}

long parseInteger(const std::string& name, const std::string& text) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    // strtol would skip leading blanks, so a blank first character is rejected explicitly;
    // trailing characters and out-of-range values are rejected too. "+5" is accepted, while " 5"
    // and "5x" are not.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])) || *end != '\0' ||
        errno == ERANGE) {
        throw ToolError(name + " takes a whole number, not '" + text + "'");
    }
    return value;
}

bool parseBoolean(const std::string& name, const std::string& text) {
    const std::string word = lowerCase(text);
    // Matching ignores case, so "ON" and "Yes" are accepted.
    if (word == "on" || word == "true" || word == "yes" || word == "1")
        return true;
    if (word == "off" || word == "false" || word == "no" || word == "0")
        return false;
    throw ToolError(name + " takes on or off, not '" + text + "'");
}

// The index of the option with this label: exact first, then ignoring case when that is unique.
int choiceIndex(const std::string& name, const std::vector<std::string>& options,
                const std::string& label) {
    for (size_t i = 0; i < options.size(); ++i) {
        if (options[i] == label)
            return static_cast<int>(i);
    }
    int found = -1;
    for (size_t i = 0; i < options.size(); ++i) {
        if (lowerCase(options[i]) == lowerCase(label))
            found = found < 0 ? static_cast<int>(i) : -2;
    }
    // Both no match (-1) and an ambiguous match (-2) end in the error listing every option.
    if (found >= 0)
        return found;
    std::string list;
    for (const std::string& option : options)
        list += (list.empty() ? "" : ", ") + option;
    throw ToolError("'" + label + "' is no choice of " + name + "; choose one of: " + list);
}

bool isSettable(const ofxhost::Param& param) {
    const std::string& type = param.type();
    // Only these four types can be set from text; parameters of any other type are left out of the
    // error's list.
    return type == kOfxParamTypeChoice || type == kOfxParamTypeBoolean ||
           type == kOfxParamTypeInteger || type == kOfxParamTypeDouble;
}

} // namespace

std::string statusText(OfxStatus status) {
    const char* name = ofxStatusName(status);
    return name != nullptr ? name : "status " + std::to_string(status);
}

EffectSession::EffectSession(const std::string& bundleDirectory, EffectKind effectKind)
    : kind(effectKind) {
    struct stat info {};
    // The path is checked before loading, so a missing folder gets a plain message rather than the
    // loader's own error.
    if (stat(bundleDirectory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        throw ToolError("no OpenFX bundle at '" + bundleDirectory + "'");
    try {
        bundle = std::make_unique<ofxhost::Bundle>(bundleDirectory);
    } catch (const ofxhost::DamagedBundle& e) {
        throw ToolError("the OpenFX bundle '" + bundleDirectory + "' is damaged: " + e.what());
    } catch (const std::runtime_error& e) {
        throw ToolError("the OpenFX bundle does not load: " + std::string(e.what()));
    }

    const std::string id = pluginIdOf(kind);
    OfxPlugin* record = nullptr;
    const int count = bundle->pluginCount();
    // The first record that matches both the identifier and the image-effect API is used; records
    // with a null identifier or API are skipped.
    for (int i = 0; i < count && record == nullptr; ++i) {
        OfxPlugin* candidate = bundle->plugin(i);
        if (candidate != nullptr && candidate->pluginIdentifier != nullptr &&
            candidate->pluginApi != nullptr && id == candidate->pluginIdentifier &&
            std::string(candidate->pluginApi) == kOfxImageEffectPluginApi) {
            record = candidate;
        }
    }
    if (record == nullptr)
        throw ToolError("the OpenFX bundle '" + bundleDirectory + "' offers no plug-in " + id);

    plugin = std::make_unique<ofxhost::Plugin>(host, *record);
    auto check = [&](OfxStatus status, const char* action) {
        if (!succeeded(status)) {
            throw ToolError("plug-in " + id + " failed to " + action + failureDetail(status));
        }
    };
    // Load runs outside the try, so a failed load is not followed by unload.
    check(plugin->load(), "load");
    // A constructor that throws runs no destructor: a loaded plug-in is unloaded here.
    try {
        check(plugin->describe(), "describe itself");
        check(plugin->describeInContext(contextOf(kind)), "describe itself in its context");
        OfxStatus created = kOfxStatFailed;
        instance = plugin->createInstance(contextOf(kind), &created);
        check(created, "create an instance");
    } catch (...) {
        // The instance is released before unload, so its destroy action, if it was created,
        // reaches a plug-in that is still loaded; the destructor keeps the same order.
        instance.reset();
        plugin->unload();
        throw;
    }
}

EffectSession::~EffectSession() {
    instance.reset();
    plugin->unload();
}

std::string EffectSession::canonicalName(const std::string& name) const {
    // The "progress" alias exists only for the transition; for the blend, the name passes through
    // unchanged.
    return kind == EffectKind::Transition && name == kProgressAlias ? kTransitionParam : name;
}

bool EffectSession::isProgressName(const std::string& name) const {
    return canonicalName(name) == progressParam();
}

const char* EffectSession::progressParam() const {
    return kind == EffectKind::Transition ? kTransitionParam : kTransitionAmountParam;
}

double EffectSession::progressFullValue() const {
    // The transition takes a fraction from 0 to 1 and the blend an amount from 0 to 100, so
    // setProgress(0.25) sets 0.25 or 25.
    return kind == EffectKind::Transition ? 1.0 : 100.0;
}

void EffectSession::applySettings(
    const std::vector<std::pair<std::string, std::string>>& settings) {
    for (const auto& [name, value] : settings) {
        // The preset is applied first, so any values the plug-in sets in response to it are then
        // overridden by the other settings given.
        if (name == kPresetParam)
            setParameter(name, value);
    }
    for (const auto& [name, value] : settings) {
        if (name != kPresetParam)
            setParameter(name, value);
    }
}

void EffectSession::setParameter(const std::string& givenName, const std::string& text) {
    const std::string name = canonicalName(givenName);
    ofxhost::Param* param = instance->effect().params.find(name);
    // The message repeats the name as it was given, alias included, and lists only the settable
    // parameters.
    if (param == nullptr || !isSettable(*param)) {
        std::string list;
        for (const auto& each : instance->effect().params.params) {
            if (isSettable(*each))
                list += (list.empty() ? "" : ", ") + each->name();
        }
        throw ToolError("plug-in " + std::string(pluginIdOf(kind)) + " has no parameter '" +
                        givenName + "'; it has: " + list);
    }

    const std::string& type = param->type();
    if (type == kOfxParamTypeChoice) {
        // A choice is stored as the index of its label in the parameter's option list.
        param->setInt(choiceIndex(name, param->props.getStrings(kOfxParamPropChoiceOption), text));
    } else if (type == kOfxParamTypeBoolean) {
        param->setInt(parseBoolean(name, text) ? 1 : 0);
    } else if (type == kOfxParamTypeInteger) {
        const long value = parseInteger(name, text);
        const int low = param->props.getInt(kOfxParamPropMin);
        const int high = param->props.getInt(kOfxParamPropMax);
        // The long value is compared with the declared range before it is narrowed to int. With
        // min 0 and max 10, "11" gives "n takes 0 to 10, not 11".
        if (value < low || value > high) {
            throw ToolError(name + " takes " + std::to_string(low) + " to " + std::to_string(high) +
                            ", not " + text);
        }
        param->setInt(static_cast<int>(value));
    } else {
        const double value = parseDouble(name, text);
        // The transition's progress declares no range; 0 to 1 is what it means.
        const bool isTransition = kind == EffectKind::Transition && name == kTransitionParam;
        const double low = isTransition ? 0.0 : param->props.getDouble(kOfxParamPropMin);
        const double high = isTransition ? 1.0 : param->props.getDouble(kOfxParamPropMax);
        // Both bounds are inclusive. For the transition, "1.5" gives "name takes 0 to 1, not 1.5".
        if (!(value >= low && value <= high)) {
            throw ToolError(name + " takes " + formatNumber(low) + " to " + formatNumber(high) +
                            ", not " + text);
        }
        param->setDouble(value);
    }
    // Every value that is set is reported as a user edit. If the plug-in refuses the change, this
    // throws, but the new value stays set.
    reportChange(name);
}

void EffectSession::setProgress(double fraction) {
    ofxhost::Param* param = instance->effect().params.find(progressParam());
    if (param == nullptr) {
        throw ToolError("plug-in " + std::string(pluginIdOf(kind)) + " has no parameter " +
                        progressParam());
    }
    // No range check is made here; the fraction is scaled as given.
    param->setDouble(fraction * progressFullValue());
    reportChange(progressParam());
}

void EffectSession::reportChange(const std::string& name) {
    const OfxStatus status = instance->instanceChanged(name);
    if (!succeeded(status)) {
        throw ToolError("plug-in " + std::string(pluginIdOf(kind)) + " refused the change of " +
                        name + failureDetail(status));
    }
}

void EffectSession::connectInputs(std::shared_ptr<ofxhost::HostImage> source,
                                  std::shared_ptr<ofxhost::HostImage> target) {
    // Instance::clip throws std::out_of_range, not ToolError, when the context has no clip of that
    // name.
    instance->clip(sourceClipOf(kind)).connect(std::move(source));
    instance->clip(targetClipOf(kind)).connect(std::move(target));
}

void EffectSession::render(double time, std::shared_ptr<ofxhost::HostImage> output) {
    // The output is connected before each render, because Instance::render takes its window from
    // this image's bounds.
    instance->clip("Output").connect(std::move(output));
    host.time = time;
    const OfxStatus status = instance->render(time);
    if (!succeeded(status)) {
        std::string message = "plug-in " + std::string(pluginIdOf(kind)) + " failed to render" +
                              failureDetail(status);
        // Every message the plug-in posted to the host is appended to the error text, in order.
        for (const ofxhost::Message& posted : host.messages())
            message += ": " + posted.text;
        throw ToolError(message);
    }
}

} // namespace render
