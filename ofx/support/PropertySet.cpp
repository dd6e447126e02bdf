// Property suite calls with their statuses turned into exceptions.
#include "support/PropertySet.h"

#include "support/HostServices.h"
#include "support/OfxExceptions.h"

namespace OFX {

namespace {

// Only kOfxStatErrUnknown gets its own exception, which carries the property name; every other
// status, success included, is handed on to throwSuiteStatusException unchanged.
void check(OfxStatus status, const char* property) {
    if (status == kOfxStatErrUnknown) {
        throw Exception::PropertyUnknownToHost(std::string("host does not know the property ") +
                                               property);
    }
    throwSuiteStatusException(status);
}

} // namespace

using Private::gPropSuite;

// The suite takes the index before the value, while these wrappers take it last so that it can
// default to 0.
void PropertySet::propSetString(const char* property, const std::string& value, int index) const {
    check(gPropSuite->propSetString(handle, property, index, value.c_str()), property);
}

void PropertySet::propSetInt(const char* property, int value, int index) const {
    check(gPropSuite->propSetInt(handle, property, index, value), property);
}

void PropertySet::propSetDouble(const char* property, double value, int index) const {
    check(gPropSuite->propSetDouble(handle, property, index, value), property);
}

void PropertySet::propSetPointer(const char* property, void* value, int index) const {
    check(gPropSuite->propSetPointer(handle, property, index, value), property);
}

std::string PropertySet::propGetString(const char* property, int index) const {
    // Starts null so that a host that reports success without filling the pointer yields an empty
    // string rather than a read through null.
    char* value = nullptr;
    check(gPropSuite->propGetString(handle, property, index, &value), property);
    // The host owns the text only until our next call into it: copy it now.
    return value != nullptr ? std::string(value) : std::string();
}

int PropertySet::propGetInt(const char* property, int index) const {
    // Each getter preloads a zero, so a success that leaves the out-value untouched returns 0, 0.0
    // or null.
    int value = 0;
    check(gPropSuite->propGetInt(handle, property, index, &value), property);
    return value;
}

double PropertySet::propGetDouble(const char* property, int index) const {
    double value = 0.0;
    check(gPropSuite->propGetDouble(handle, property, index, &value), property);
    return value;
}

void* PropertySet::propGetPointer(const char* property, int index) const {
    void* value = nullptr;
    check(gPropSuite->propGetPointer(handle, property, index, &value), property);
    return value;
}

// The dimension is the number of values the property currently holds, so valid indices run from 0
// to count minus one.
int PropertySet::propGetDimension(const char* property) const {
    int count = 0;
    check(gPropSuite->propGetDimension(handle, property, &count), property);
    return count;
}

// Two host calls: the dimension is read first and used as the index, so a property holding 2
// values gets the new one at index 2 and then holds 3.
void PropertySet::propAppendString(const char* property, const std::string& value) const {
    propSetString(property, value, propGetDimension(property));
}

} // namespace OFX
