// Parameter instances of an effect: choice, boolean, double and integer values, read and written.
#pragma once

#include "api/OfxAbiCore.h"
#include "support/PropertySet.h"

#include <string>

namespace OFX {

// Base of the parameter instances: holds the name, the host handle and its property set. Copying
// is deleted, and the subclasses send every value read or write through the param suite using the
// host's argument type.
class Param {
public:
    Param(std::string name, OfxParamHandle handle, OfxPropertySetHandle props);
    virtual ~Param() = default;
    Param(const Param&) = delete;
    Param& operator=(const Param&) = delete;

    const std::string& getName() const { return name; }
    OfxParamHandle getHandle() const { return handle; }
    const PropertySet& getPropertySet() const { return props; }

protected:
    std::string name;
    OfxParamHandle handle;
    PropertySet props;
};

// Choice values are option indices, 0-based.
class ChoiceParam : public Param {
public:
    using Param::Param;
    // Each getter comes in two forms, an output argument and a return value; both make the same
    // host read.
    void getValue(int& index) const;
    int getValue() const;
    // Reads the value at the given time rather than at the current one.
    void getValueAtTime(double time, int& index) const;
    int getValueAtTime(double time) const;
    void setValue(int index);
    // The count of options the parameter was described with, read from its properties.
    int getNOptions() const;
};

class BooleanParam : public Param {
public:
    using Param::Param;
    // The host keeps booleans as integers, and any nonzero value reads as true.
    void getValue(bool& value) const;
    bool getValue() const;
    void getValueAtTime(double time, bool& value) const;
    bool getValueAtTime(double time) const;
    void setValue(bool value);
};

// The only parameter kind here that is read and written as double instead of int.
class DoubleParam : public Param {
public:
    using Param::Param;
    void getValue(double& value) const;
    double getValue() const;
    void getValueAtTime(double time, double& value) const;
    double getValueAtTime(double time) const;
    void setValue(double value);
};

// Integer values go to and from the host as plain int, like choice indices.
class IntParam : public Param {
public:
    using Param::Param;
    void getValue(int& value) const;
    int getValue() const;
    void getValueAtTime(double time, int& value) const;
    int getValueAtTime(double time) const;
    void setValue(int value);
};

} // namespace OFX
