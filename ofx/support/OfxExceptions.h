// The status exceptions of the OpenFX layer and the one function that turns a host status into one.
#pragma once

#include "api/OfxAbiCore.h"

#include <stdexcept>

namespace OFX {
namespace Exception {

// A host call failed with `status`; the main entry hands that status back to the host.
class Suite : public std::runtime_error {
public:
    explicit Suite(OfxStatus status);
    Suite(OfxStatus status, const std::string& what);
    OfxStatus status() const noexcept { return statusCode; }

private:
    OfxStatus statusCode;
};

// The host lacks a suite or feature the plug-in cannot do without.
class HostInadequate : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The host does not know a property the plug-in asked for.
class PropertyUnknownToHost : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The host has a clip or parameter of the asked name, but not of the asked kind.
class TypeRequest : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

} // namespace Exception

// Returns for kOfxStatOK and the reply statuses; throws std::bad_alloc for kOfxStatErrMemory
// and Exception::Suite for every other status.
void throwSuiteStatusException(OfxStatus status);

// The name of a status code, such as "kOfxStatErrUnsupported"; "unknown status" otherwise.
const char* statusName(OfxStatus status);

} // namespace OFX
