// Parameter descriptor properties, each written with the property type the host expects.
#include "support/ParamDescriptors.h"

#include "api/OfxAbiNames.h"

#include <utility>

namespace OFX {

// Only wraps a property set handle that it is given; the descriptor does not create the parameter
// on the host itself.
ParamDescriptor::ParamDescriptor(std::string paramName, OfxPropertySetHandle paramProps)
    : name(std::move(paramName)), props(paramProps) {}

void ParamDescriptor::setLabel(const std::string& label) {
    props.propSetString(kOfxPropLabel, label);
}

// Three separate property writes, one per label.
void ParamDescriptor::setLabels(const std::string& label, const std::string& shortLabel,
                                const std::string& longLabel) {
    props.propSetString(kOfxPropLabel, label);
    props.propSetString(kOfxPropShortLabel, shortLabel);
    props.propSetString(kOfxPropLongLabel, longLabel);
}

void ParamDescriptor::setHint(const std::string& hint) {
    props.propSetString(kOfxParamPropHint, hint);
}

// The property is an integer, so the flag is written as 1 or 0.
void ValueParamDescriptor::setAnimates(bool animates) {
    props.propSetInt(kOfxParamPropAnimates, animates ? 1 : 0);
}

// The default of a choice is an option index written as an int, not an option label.
void ChoiceParamDescriptor::setDefault(int index) {
    props.propSetInt(kOfxParamPropDefault, index);
}

// Each append takes the next index, so option indices follow append order. After three appends
// getNOptions gives 3 and the valid indices are 0 to 2.
void ChoiceParamDescriptor::appendOption(const std::string& label) {
    props.propAppendString(kOfxParamPropChoiceOption, label);
}

int ChoiceParamDescriptor::getNOptions() const {
    return props.propGetDimension(kOfxParamPropChoiceOption);
}

void BooleanParamDescriptor::setDefault(bool value) {
    props.propSetInt(kOfxParamPropDefault, value ? 1 : 0);
}

void DoubleParamDescriptor::setDefault(double value) {
    props.propSetDouble(kOfxParamPropDefault, value);
}

// Minimum and maximum are written as given, with no check that min is not above max.
void DoubleParamDescriptor::setRange(double min, double max) {
    props.propSetDouble(kOfxParamPropMin, min);
    props.propSetDouble(kOfxParamPropMax, max);
}

// The display range is a separate pair of properties from the value range set by setRange.
void DoubleParamDescriptor::setDisplayRange(double min, double max) {
    props.propSetDouble(kOfxParamPropDisplayMin, min);
    props.propSetDouble(kOfxParamPropDisplayMax, max);
}

void IntParamDescriptor::setDefault(int value) {
    props.propSetInt(kOfxParamPropDefault, value);
}

void IntParamDescriptor::setRange(int min, int max) {
    props.propSetInt(kOfxParamPropMin, min);
    props.propSetInt(kOfxParamPropMax, max);
}

void IntParamDescriptor::setDisplayRange(int min, int max) {
    props.propSetInt(kOfxParamPropDisplayMin, min);
    props.propSetInt(kOfxParamPropDisplayMax, max);
}

// Children are recorded by name, so the page only needs the parameter's name, not its handle.
void PageParamDescriptor::addChild(const ParamDescriptor& param) {
    props.propAppendString(kOfxParamPropPageChild, param.getName());
}

} // namespace OFX
