/*
 * Compares the free space of one folder's disk with a threshold, at most once per interval, and
 * logs only when a reading crosses it in either direction. _low remembers which side was logged
 * last, so a disk that stays full gives one line and not one per look.
 */
#include "server/disk_space_watch.h"

#include <sys/statvfs.h>

#include <string>

namespace Tazmerin::Server {

namespace {

// Whole mebibytes, rounded down: 1.9 MiB shows as 1 MiB.
std::string Megabytes(std::uint64_t bytes) { return std::to_string(bytes / (1024 * 1024)) + " MiB"; }

} // namespace

DiskSpaceWatch::DiskSpaceWatch(std::filesystem::path folder, std::uint64_t thresholdBytes, ServerLog& log,
                               std::chrono::seconds interval)
    : _folder(std::move(folder)), _threshold(thresholdBytes), _log(log), _interval(interval)
{
}

void DiskSpaceWatch::Check(TimePoint now)
{
    if (_nextLook && now < *_nextLook) {
        return;
    }
    _nextLook = now + _interval;
    struct statvfs info{};
    // A failed look leaves _low as it was, so it neither repeats the warning nor announces a
    // recovery.
    if (::statvfs(_folder.c_str(), &info) != 0) {
        _lastFree.reset();
        return;
    }
    // What an unprivileged writer may still use.
    const std::uint64_t free = static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
    _lastFree = free;
    if (free < _threshold && !_low) {
        _low = true;
        _log.Error("only " + Megabytes(free) + " free on the disk of " + ServerLog::Printable(_folder.string()) +
                   " (warning below " + Megabytes(_threshold) +
                   "): once it is full, awards are kept in memory and new accounts cannot be made");
    } else if (free >= _threshold && _low) {
        _low = false;
        _log.Info(Megabytes(free) + " free again on the disk of " + ServerLog::Printable(_folder.string()));
    }
}

} // namespace Tazmerin::Server
