// PeakMemory: how much a stretch of code raises the process's resident memory at its highest.
#pragma once

#include <cstdio>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace veldrin::bench {

// Linux only: reads VmRSS and VmHWM from /proc/self/status and resets the high-water mark through
// /proc/self/clear_refs. Elsewhere it reports 0.
class PeakMemory {
public:
    PeakMemory() {
#if defined(__GLIBC__)
        malloc_trim(0); // hand back what earlier work freed, so it cannot be reused unseen
#endif
        resetHighWaterMark();
        startKiB = statusKiB("VmRSS:");
    }

    double bytesAdded() const {
        const long peak = statusKiB("VmHWM:");
        return peak > startKiB ? static_cast<double>(peak - startKiB) * 1024.0 : 0.0;
    }

private:
    static void resetHighWaterMark() {
        if (std::FILE* file = std::fopen("/proc/self/clear_refs", "w")) {
            std::fputs("5", file);
            std::fclose(file);
        }
    }

    static long statusKiB(const char* field) {
        long value = 0;
        if (std::FILE* file = std::fopen("/proc/self/status", "r")) {
            char line[256];
            const size_t length = std::strlen(field);
            while (std::fgets(line, sizeof line, file) != nullptr) {
                if (std::strncmp(line, field, length) == 0) {
                    std::sscanf(line + length, "%ld", &value);
                    break;
                }
            }
            std::fclose(file);
        }
        return value;
    }

    long startKiB = 0;
};

} // namespace veldrin::bench
