// Typed access to a host property set; every failure raises the layer's status exceptions.
#pragma once

#include "api/OfxAbiCore.h"

#include <string>

namespace OFX {

// A non-owning view of a host property set. Getters and setters raise
// Exception::PropertyUnknownToHost when the host answers kOfxStatErrUnknown and go through
// throwSuiteStatusException for every other failure.
class PropertySet {
public:
    explicit PropertySet(OfxPropertySetHandle setHandle = nullptr) : handle(setHandle) {}

    OfxPropertySetHandle propSetHandle() const { return handle; }

    void propSetString(const char* property, const std::string& value, int index = 0) const;
    void propSetInt(const char* property, int value, int index = 0) const;
    void propSetDouble(const char* property, double value, int index = 0) const;
    void propSetPointer(const char* property, void* value, int index = 0) const;

    std::string propGetString(const char* property, int index = 0) const;
    int propGetInt(const char* property, int index = 0) const;
    double propGetDouble(const char* property, int index = 0) const;
    void* propGetPointer(const char* property, int index = 0) const;

    int propGetDimension(const char* property) const;

    // Appends to a property of variable dimension: sets the index one past its current end.
    void propAppendString(const char* property, const std::string& value) const;

private:
    OfxPropertySetHandle handle;
};

} // namespace OFX
