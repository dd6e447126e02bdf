// The factory list, filled once through getPluginIDs, and one OfxPlugin record per factory.
#include "support/PluginList.h"

#include "api/OfxAbiNames.h"
#include "support/HostServices.h"
#include "support/PluginFactory.h"

#include <cstddef>
#include <vector>

namespace OFX {
namespace Private {

namespace {

struct PluginRecords {
    PluginFactoryArray factories;
    std::vector<OfxPlugin> records;
};

void setHostEntry(OfxHost* host) {
    setHost(host);
}

// Built on first use (thread-safe static initialisation); should building fail, the next call
// tries again.
PluginRecords& pluginRecords() {
    static PluginRecords list = [] {
        PluginRecords built;
        Plugin::getPluginIDs(built.factories);
        built.records.reserve(built.factories.size());
        for (PluginFactory* factory : built.factories) {
            built.records.push_back(
                OfxPlugin{kOfxImageEffectPluginApi, kOfxImageEffectPluginApiVersion,
                          factory->getID().c_str(), factory->getMajorVersion(),
                          factory->getMinorVersion(), &setHostEntry, factory->getMainEntry()});
        }
        return built;
    }();
    return list;
}

} // namespace

int pluginCount() noexcept {
    try {
        return static_cast<int>(pluginRecords().records.size());
    } catch (...) {
        return 0;
    }
}

OfxPlugin* plugin(int nth) noexcept {
    try {
        auto& records = pluginRecords().records;
        if (nth < 0 || static_cast<std::size_t>(nth) >= records.size()) {
            return nullptr;
        }
        return &records[static_cast<std::size_t>(nth)];
    } catch (...) {
        return nullptr;
    }
}

} // namespace Private
} // namespace OFX
