// Warns in the log before the disk of the database is full: it looks at the free space now and
// then and writes one line when it falls below the threshold (and one when it is back above),
// so that an operator hears of it before awards and new accounts fail. Main thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "server/server_log.h"

namespace Tazmerin::Server {

class DiskSpaceWatch {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    DiskSpaceWatch(std::filesystem::path folder, std::uint64_t thresholdBytes, ServerLog& log,
                   std::chrono::seconds interval = std::chrono::seconds(60));

    // Looks at the free space when the interval has passed since the last look (the first
    // call always looks).
    void Check(TimePoint now);
    // The free bytes seen at the last look, if it could be seen.
    std::optional<std::uint64_t> LastFree() const { return _lastFree; }

private:
    std::filesystem::path _folder;
    std::uint64_t _threshold;
    ServerLog& _log;
    std::chrono::seconds _interval;
    std::optional<TimePoint> _nextLook;
    std::optional<std::uint64_t> _lastFree;
    bool _low = false;
};

} // namespace Tazmerin::Server
