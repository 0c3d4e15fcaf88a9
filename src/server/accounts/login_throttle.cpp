/*
 * Decides from counted failures whether a sign-in attempt must wait. IsBlocked only reads the
 * counters; RecordFailure and RecordFailureElsewhere raise them through AddForName and Add, and
 * RecordSuccess clears the name's counters and fills the trust lists that later exempt a source or
 * device. SetDevice has to come before the other calls for a connection's device to count, and
 * Forget drops what is kept under the connection's id. The caller passes in the time, and the
 * class takes no lock of its own.
 */
#include "server/accounts/login_throttle.h"

#include <algorithm>

namespace Tazmerin::Server {

namespace {

// The name and the source in one key; the name key never holds a NUL.
std::string PairKey(const std::string& nameKey, const std::string& source)
{
    std::string key = nameKey;
    // Without the separator, name "ab" from "c" and name "a" from "bc" would share one counter.
    key += '\0';
    key += source;
    return key;
}

// A device's failures on a name are counted apart from any address's.
std::string DeviceSource(const std::string& deviceId) { return "device " + deviceId; }

} // namespace

LoginThrottle::LoginThrottle(Limits limits) : _limits(limits) {}

// A counter still below its limit keeps the default WaitUntil, the clock's epoch, and so holds
// nobody up. At exactly WaitUntil the attempt is let through.
bool LoginThrottle::Waiting(const Failures& failures, Clock::time_point now) const { return now < failures.WaitUntil; }

void LoginThrottle::Add(Failures& failures, int limit, Clock::time_point now) const
{
    // The reset comes before the count, so a failure after a quiet window is the first of a new
    // series and any old wait goes too.
    if (failures.Count > 0 && now - failures.Last >= _limits.Window) {
        failures = {};
    }
    ++failures.Count;
    failures.Last = now;
    const int over = failures.Count - limit;
    if (over < 0) {
        return;
    }
    // FirstWait, then twice as long after each further failure, never beyond LongestWait.
    auto wait = _limits.FirstWait;
    // The failure that reaches the limit already waits. With a limit of 5 and the default waits,
    // the 5th failure gives 2 s, the 6th 4 s, the 13th 512 s and the 14th 1024 s, cut to 900 s.
    // Stopping at LongestWait also keeps a huge count from overflowing the duration.
    for (int doubling = 0; doubling < over && wait < _limits.LongestWait; ++doubling) {
        wait *= 2;
    }
    failures.WaitUntil = now + std::min(wait, _limits.LongestWait);
}

bool LoginThrottle::IsBlocked(const std::string& nameKey, const std::string& source, Net::ConnectionId connection,
                              Clock::time_point now) const
{
    // Checked ahead of the name, so attempts without a valid name are slowed as well.
    if (const auto found = _byConnection.find(connection); found != _byConnection.end() && Waiting(found->second, now)) {
        return true;
    }
    if (nameKey.empty()) {
        return false;
    }
    // A trusted device gets its answer here, before the address's and the name's counters are
    // looked at.
    if (const std::string* device = TrustedDevice(nameKey, connection, now)) {
        const auto found = _byNameAndSource.find(PairKey(nameKey, DeviceSource(*device)));
        return found != _byNameAndSource.end() && Waiting(found->second, now);
    }
    if (const auto found = _byNameAndSource.find(PairKey(nameKey, source));
        found != _byNameAndSource.end() && Waiting(found->second, now)) {
        return true;
    }
    return NameHoldsUp(nameKey, source, now);
}

// The name's wait holds up only a source that is not trusted for it and failed on it itself
// within the wait (capped at the ceiling): a first attempt from anywhere is always heard.
bool LoginThrottle::NameHoldsUp(const std::string& nameKey, const std::string& source, Clock::time_point now) const
{
    const auto name = _byName.find(nameKey);
    if (name == _byName.end() || !Waiting(name->second, now) || Trusted(_trusted, nameKey, source, now)) {
        return false;
    }
    const auto pair = _byNameAndSource.find(PairKey(nameKey, source));
    if (pair == _byNameAndSource.end()) {
        return false;
    }
    // The length of the name's current wait, applied from this source's own last failure. If the
    // name waits 64 s, the cap makes it 60 s, so a source that failed 20 s ago is refused for 40 s
    // more, provided the name is still waiting by then.
    const auto wait = std::min<Clock::duration>(name->second.WaitUntil - name->second.Last, _limits.NameWaitCeiling);
    return now < pair->second.Last + wait;
}

bool LoginThrottle::Trusted(const TrustLists& lists, const std::string& nameKey, const std::string& source,
                            Clock::time_point now) const
{
    const auto found = lists.find(nameKey);
    if (found == lists.end()) {
        return false;
    }
    return std::any_of(found->second.begin(), found->second.end(), [&](const TrustedSource& trusted) {
        return trusted.Source == source && now - trusted.Since < _limits.TrustFor;
    });
}

void LoginThrottle::Trust(TrustLists& lists, std::size_t cap, const std::string& nameKey, const std::string& source,
                          Clock::time_point now)
{
    // Returning before the lookup below avoids creating an empty list for the name.
    if (cap == 0) {
        return;
    }
    auto& sources = lists[nameKey];
    // Removing the old entry first renews its date and moves it to the front without a duplicate,
    // so the resize drops the source whose last sign-in is oldest.
    std::erase_if(sources, [&](const TrustedSource& trusted) { return trusted.Source == source; });
    sources.insert(sources.begin(), TrustedSource{source, now});
    if (sources.size() > cap) {
        sources.resize(cap);
    }
}

// The pointer leads into _deviceOf and holds only until that connection's entry is changed or
// erased.
const std::string* LoginThrottle::TrustedDevice(const std::string& nameKey, Net::ConnectionId connection,
                                                Clock::time_point now) const
{
    const auto device = _deviceOf.find(connection);
    if (device == _deviceOf.end() || !Trusted(_trustedDevices, nameKey, device->second, now)) {
        return nullptr;
    }
    return &device->second;
}

void LoginThrottle::SetDevice(Net::ConnectionId connection, std::string deviceId)
{
    // An empty id is ignored, otherwise all connections without a device would count as the same
    // one.
    if (!deviceId.empty()) {
        _deviceOf[connection] = std::move(deviceId);
    }
}

void LoginThrottle::RecordFailure(const std::string& nameKey, const std::string& source, Net::ConnectionId connection,
                                  Clock::time_point now)
{
    Add(_byConnection[connection], _limits.PerConnection, now);
    AddForName(nameKey, source, connection, now);
}

void LoginThrottle::RecordFailureElsewhere(const std::string& nameKey, const std::string& source, Clock::time_point now)
{
    AddForName(nameKey, source, kNoConnection, now);
}

void LoginThrottle::AddForName(const std::string& nameKey, const std::string& source, Net::ConnectionId connection,
                               Clock::time_point now)
{
    if (nameKey.empty()) {
        return;
    }
    const std::string* device = TrustedDevice(nameKey, connection, now);
    // A trusted device's failure goes to its own counter instead of the address's, matching what
    // IsBlocked reads, but still counts against the name below.
    Add(_byNameAndSource[PairKey(nameKey, device != nullptr ? DeviceSource(*device) : source)],
        _limits.PerNameAndSource, now);
    Add(_byName[nameKey], _limits.PerName, now);
    if (_byName.size() + _byNameAndSource.size() >= _pruneAt) {
        Prune(_byName, now);
        Prune(_byNameAndSource, now);
        // Doubling what survived spaces the full scans out: with 1500 entries left, the next one
        // comes at 3000.
        _pruneAt = std::max<std::size_t>(1024, (_byName.size() + _byNameAndSource.size()) * 2);
    }
}

void LoginThrottle::RecordSuccess(const std::string& nameKey, const std::string& source, Net::ConnectionId connection,
                                  Clock::time_point now)
{
    _byName.erase(nameKey);
    _byNameAndSource.erase(PairKey(nameKey, source));
    Trust(_trusted, _limits.TrustedSourcesPerName, nameKey, source, now);
    if (const auto device = _deviceOf.find(connection); device != _deviceOf.end()) {
        _byNameAndSource.erase(PairKey(nameKey, DeviceSource(device->second)));
        Trust(_trustedDevices, _limits.TrustedDevicesPerName, nameKey, device->second, now);
    }
}

void LoginThrottle::Forget(Net::ConnectionId connection)
{
    _byConnection.erase(connection);
    _deviceOf.erase(connection);
}

// Entries whose last failure has left the window and whose wait is over count nothing any
// more; dropping them keeps a spray of made-up names from growing the tables without end.
template <class Map> void LoginThrottle::Prune(Map& map, Clock::time_point now)
{
    // Both conditions matter, since a wait can outlast the window when LongestWait is set above
    // it.
    std::erase_if(map, [&](const auto& entry) {
        return now - entry.second.Last >= _limits.Window && !Waiting(entry.second, now);
    });
}

} // namespace Tazmerin::Server
