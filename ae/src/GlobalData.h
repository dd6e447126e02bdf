// The record the effect keeps in the host's global-data handle, and a scoped lock for reading it.
#pragma once

#include "HostApi.h"

namespace veldrin::ae {

struct GlobalData {
    // What After Effects returned when global set-up registered the effect; 0 in Premiere Pro.
    AEGP_PluginID aegpPluginId;
};

// Locks a global-data handle for one scope. get() is null when there is no handle or the lock
// yields no memory; only a lock that succeeded is undone.
class GlobalDataLock {
public:
    GlobalDataLock(PF_HandleSuite1* handleSuite, PF_Handle globalData)
        : suite(handleSuite), handle(globalData),
          data(handle != nullptr ? static_cast<GlobalData*>(suite->host_lock_handle(handle))
                                 : nullptr) {}

    ~GlobalDataLock() {
        if (data != nullptr) {
            suite->host_unlock_handle(handle);
        }
    }

    GlobalDataLock(const GlobalDataLock&) = delete;
    GlobalDataLock& operator=(const GlobalDataLock&) = delete;

    GlobalData* get() const { return data; }

private:
    PF_HandleSuite1* suite;
    PF_Handle handle;
    GlobalData* data;
};

} // namespace veldrin::ae
