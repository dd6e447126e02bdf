// Status exceptions and the status names they carry in their messages.
#include "support/OfxExceptions.h"

#include "api/OfxStatusNames.h"

#include <new>
#include <string>

namespace OFX {
namespace Exception {

// The message names the status through statusName, so an unknown code still yields a readable
// message.
Suite::Suite(OfxStatus status)
    : std::runtime_error(std::string("OpenFX host call failed: ") + statusName(status)),
      statusCode(status) {}

Suite::Suite(OfxStatus status, const std::string& what)
    : std::runtime_error(what), statusCode(status) {}

} // namespace Exception

// Reply statuses count as success, so any suite result can be passed straight in.
// kOfxStatErrMemory becomes bad_alloc so that mainEntry reports it through its bad_alloc handler.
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

// Never null, so callers can concatenate the result into messages without a check.
const char* statusName(OfxStatus status) {
    const char* name = ofxStatusName(status);
    return name != nullptr ? name : "unknown status";
}

} // namespace OFX
