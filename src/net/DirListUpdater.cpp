#include "net/DirListUpdater.h"

#include <system_error>
#include <thread>
#include <utility>

#include "net/DirListUpdate.h"

namespace feedcaster {

void DirListUpdater::Start(std::filesystem::path dataDirectory, std::string updateHost,
                           int32_t dirDate, std::string publicKey) {
    std::thread([dataDirectory = std::move(dataDirectory), updateHost = std::move(updateHost),
                 dirDate, publicKey = std::move(publicKey)] {
        RunDirListUpdate(dataDirectory, updateHost, dirDate, publicKey);
    }).detach();
}

}  // namespace feedcaster
