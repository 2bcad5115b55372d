#include "net/DirListUpdater.h"

#include <utility>

#include "net/DirListUpdate.h"

namespace feedcaster {

void DirListUpdater::Start(WorkerGroup& workers, std::filesystem::path dataDirectory,
                           std::string updateHost, int32_t dirDate, std::string publicKey) {
    workers.Start([dataDirectory = std::move(dataDirectory), updateHost = std::move(updateHost),
                   dirDate, publicKey = std::move(publicKey)](std::stop_token stop) {
        HttpLimits limits = DirListHttpLimits();
        limits.stop = std::move(stop);
        RunDirListUpdate(dataDirectory, updateHost, dirDate, publicKey, limits);
        return WorkerGroup::Result();
    });
}

}  // namespace feedcaster
