// The test host's property sets: named, strictly typed values of fixed or variable dimension.
#pragma once

#include "api/OfxAbiCore.h"

#include <map>
#include <string>
#include <vector>

namespace ofxhost {

enum class PropType { Int, Double, String, Pointer };

struct Property {
    PropType type = PropType::Int;
    int fixedDimension = 0; // 0: variable dimension
    std::vector<int> ints;
    std::vector<double> doubles;
    std::vector<std::string> strings;
    std::vector<void*> pointers;

    int dimension() const;
};

// A property set as a strict host keeps it: only declared properties exist, each answers only
// to the suite functions of its own type, fixed dimensions take indices 0 .. dim - 1, variable
// ones grow only by appending at index dim. The set's address is its OfxPropertySetHandle.
class PropertySet {
public:
    PropertySet();
    ~PropertySet();
    PropertySet(const PropertySet& other);
    PropertySet& operator=(const PropertySet& other);

    OfxPropertySetHandle handle() const;
    // The live set behind a handle, or null when the handle is not a live property set.
    static PropertySet* fromHandle(OfxPropertySetHandle handle);

    // Declarations (host side). A fixed dimension of 0 makes the property variable.
    void defineInt(const std::string& name, int fixedDimension, std::vector<int> values);
    void defineDouble(const std::string& name, int fixedDimension, std::vector<double> values);
    void defineString(const std::string& name, int fixedDimension, std::vector<std::string> values);
    void definePointer(const std::string& name, int fixedDimension, std::vector<void*> values);
    void remove(const std::string& name);

    bool has(const std::string& name) const;
    const Property* find(const std::string& name) const;

    // Host-side reads and writes; throw std::out_of_range for an unknown name, a wrong type or
    // an index past the end.
    int getInt(const std::string& name, int index = 0) const;
    double getDouble(const std::string& name, int index = 0) const;
    const std::string& getString(const std::string& name, int index = 0) const;
    void* getPointer(const std::string& name, int index = 0) const;
    std::vector<std::string> getStrings(const std::string& name) const;
    void setInt(const std::string& name, int value, int index = 0);
    void setDouble(const std::string& name, double value, int index = 0);
    void setString(const std::string& name, const std::string& value, int index = 0);
    void setPointer(const std::string& name, void* value, int index = 0);

    // The property suite's semantics, status for status.
    OfxStatus suiteSet(const char* name, PropType type, int index, const void* value);
    OfxStatus suiteSetN(const char* name, PropType type, int count, const void* values);
    OfxStatus suiteGet(const char* name, PropType type, int index, void* value) const;
    OfxStatus suiteGetN(const char* name, PropType type, int count, void* values) const;
    OfxStatus suiteReset(const char* name);
    OfxStatus suiteGetDimension(const char* name, int* count) const;

private:
    Property& require(const std::string& name, PropType type, int index);
    const Property& require(const std::string& name, PropType type, int index) const;

    std::map<std::string, Property> props;
    std::map<std::string, Property> defaults;
};

} // namespace ofxhost
