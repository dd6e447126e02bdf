// Status exceptions and the status names they carry in their messages.
#include "support/OfxExceptions.h"

#include <new>
#include <string>

namespace OFX {
namespace Exception {

Suite::Suite(OfxStatus status)
    : std::runtime_error(std::string("OpenFX host call failed: ") + statusName(status)),
      statusCode(status) {}

Suite::Suite(OfxStatus status, const std::string& what)
    : std::runtime_error(what), statusCode(status) {}

} // namespace Exception

void throwSuiteStatusException(OfxStatus status) {
    switch (status) {
    case kOfxStatOK:
    case kOfxStatReplyYes:
    case kOfxStatReplyNo:
    case kOfxStatReplyDefault:
        return;
    case kOfxStatErrMemory:
        throw std::bad_alloc();
    default:
        throw Exception::Suite(status);
    }
}

const char* statusName(OfxStatus status) {
    switch (status) {
    case kOfxStatOK:
        return "kOfxStatOK";
    case kOfxStatFailed:
        return "kOfxStatFailed";
    case kOfxStatErrFatal:
        return "kOfxStatErrFatal";
    case kOfxStatErrUnknown:
        return "kOfxStatErrUnknown";
    case kOfxStatErrMissingHostFeature:
        return "kOfxStatErrMissingHostFeature";
    case kOfxStatErrUnsupported:
        return "kOfxStatErrUnsupported";
    case kOfxStatErrExists:
        return "kOfxStatErrExists";
    case kOfxStatErrFormat:
        return "kOfxStatErrFormat";
    case kOfxStatErrMemory:
        return "kOfxStatErrMemory";
    case kOfxStatErrBadHandle:
        return "kOfxStatErrBadHandle";
    case kOfxStatErrBadIndex:
        return "kOfxStatErrBadIndex";
    case kOfxStatErrValue:
        return "kOfxStatErrValue";
    case kOfxStatReplyYes:
        return "kOfxStatReplyYes";
    case kOfxStatReplyNo:
        return "kOfxStatReplyNo";
    case kOfxStatReplyDefault:
        return "kOfxStatReplyDefault";
    case kOfxStatUnlicensed:
        return "kOfxStatUnlicensed";
    case kOfxStatErrImageFormat:
        return "kOfxStatErrImageFormat";
    default:
        return "unknown status";
    }
}

} // namespace OFX
