// veldrin-render: renders image files through the Veldrin OpenFX bundle, as an OpenFX host does.
#include "BundleLocation.h"
#include "Commands.h"
#include "Options.h"
#include "SignalCleanup.h"
#include "StandardStreams.h"
#include "ToolError.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

namespace {

// Buffered text meets a full disk or a closed descriptor only when it is flushed; a failure then
// fails the run, as in the standard tools.
void flushStandardOutput() {
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        throw render::ToolError(std::string("cannot write to standard output: ") +
                                (errno != 0 ? std::strerror(errno) : "an earlier write failed"));
    }
}

} // namespace

int main(int argc, char** argv) {
    try {
        // First: OpenImageIO and the bundle loader open files, and none may land on 0, 1 or 2.
        render::occupyClosedStandardStreams();
        const render::Options options = render::parseOptions(argc, argv);
        if (options.help) {
            std::fputs(render::usageText().c_str(), stdout);
            flushStandardOutput();
            return 0;
        }
        render::removePartialFileOnSignals();
        const std::string bundle =
            options.bundleDirectory.empty() ? render::findBundle() : options.bundleDirectory;
        if (options.isDemo()) {
            render::runDemo(bundle, options.demoDirectory);
        } else {
            render::renderFiles(options, bundle);
        }
        flushStandardOutput();
        return 0;
    } catch (const std::bad_alloc&) {
        std::fputs("veldrin-render: out of memory\n", stderr);
    } catch (const std::exception& e) {
        std::string message = e.what();
        for (char& c : message) {
            if (c == '\n' || c == '\r')
                c = ' ';
        }
        std::fprintf(stderr, "veldrin-render: %s\n", message.c_str());
    }
    return 1;
}
