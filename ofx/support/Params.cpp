// Parameter value calls. The suite's value functions are C variadic, so every argument is passed
// as exactly the type the host reads: int or int* for choice, boolean and integer parameters,
// double or double* for double ones (nothing converts between them on the way).
#include "support/Params.h"

#include "api/OfxAbiNames.h"
#include "support/HostServices.h"
#include "support/OfxExceptions.h"

#include <utility>

namespace OFX {

using Private::gParamSuite;

namespace {

// Shared by choice, boolean and integer parameters. The pointer is an int*, as the host writes an
// int. The 0 start value is returned only if the call succeeds without writing it.
int getInt(OfxParamHandle handle) {
    int value = 0;
    throwSuiteStatusException(gParamSuite->paramGetValue(handle, &value));
    return value;
}

// The time goes through as an OfxTime value before the int* output, the order the variadic call
// reads its arguments in.
int getIntAtTime(OfxParamHandle handle, double time) {
    int value = 0;
    throwSuiteStatusException(gParamSuite->paramGetValueAtTime(handle, OfxTime{time}, &value));
    return value;
}

// Passed as an int, so the variadic argument reaches the host as the int it reads.
void setInt(OfxParamHandle handle, int value) {
    throwSuiteStatusException(gParamSuite->paramSetValue(handle, value));
}

} // namespace

Param::Param(std::string paramName, OfxParamHandle paramHandle, OfxPropertySetHandle paramProps)
    : name(std::move(paramName)), handle(paramHandle), props(paramProps) {}

void ChoiceParam::getValue(int& index) const {
    index = getInt(handle);
}
int ChoiceParam::getValue() const {
    return getInt(handle);
}
void ChoiceParam::getValueAtTime(double time, int& index) const {
    index = getIntAtTime(handle, time);
}
int ChoiceParam::getValueAtTime(double time) const {
    return getIntAtTime(handle, time);
}
void ChoiceParam::setValue(int index) {
    setInt(handle, index);
}
// The option count is the dimension of the choice option property, the same property the
// descriptor appended to.
int ChoiceParam::getNOptions() const {
    return props.propGetDimension(kOfxParamPropChoiceOption);
}

void BooleanParam::getValue(bool& value) const {
    // Any nonzero value from the host reads as true.
    value = getInt(handle) != 0;
}
bool BooleanParam::getValue() const {
    return getInt(handle) != 0;
}
void BooleanParam::getValueAtTime(double time, bool& value) const {
    value = getIntAtTime(handle, time) != 0;
}
bool BooleanParam::getValueAtTime(double time) const {
    return getIntAtTime(handle, time) != 0;
}
void BooleanParam::setValue(bool value) {
    // Written as 1 or 0, so the int reaches the host and never a bool.
    setInt(handle, value ? 1 : 0);
}

void DoubleParam::getValue(double& value) const {
    value = getValue();
}

// Double parameters need a double* here; sharing the int helpers would hand the host a pointer of
// the wrong width.
double DoubleParam::getValue() const {
    double value = 0.0;
    throwSuiteStatusException(gParamSuite->paramGetValue(handle, &value));
    return value;
}

void DoubleParam::getValueAtTime(double time, double& value) const {
    value = getValueAtTime(time);
}

double DoubleParam::getValueAtTime(double time) const {
    double value = 0.0;
    throwSuiteStatusException(gParamSuite->paramGetValueAtTime(handle, OfxTime{time}, &value));
    return value;
}

// The argument is a double, which the variadic call passes on unchanged.
void DoubleParam::setValue(double value) {
    throwSuiteStatusException(gParamSuite->paramSetValue(handle, value));
}

void IntParam::getValue(int& value) const {
    value = getInt(handle);
}
int IntParam::getValue() const {
    return getInt(handle);
}
void IntParam::getValueAtTime(double time, int& value) const {
    value = getIntAtTime(handle, time);
}
int IntParam::getValueAtTime(double time) const {
    return getIntAtTime(handle, time);
}
void IntParam::setValue(int value) {
    setInt(handle, value);
}

} // namespace OFX
