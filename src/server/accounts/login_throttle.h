// Failed sign-ins, counted per account name and source address together, per account name
// alone and per connection. A counter that reached its limit makes the next attempts wait
// instead of locking for good: the first wait is short and each further failure doubles it, up
// to a ceiling; an attempt made while waiting is refused without checking the password and
// counts nothing. A counter whose last failure is older than the window starts over.
//
// One device can only ever wear down its own name-and-source counter. The name's own counter,
// worn down by many sources together, slows the name without shutting its owner out: a source
// the name signed in from before is never held up by it, and any other source gets one attempt
// per wait of its own (never longer than NameWaitCeiling) instead of none, so that failures
// sent from elsewhere, however well timed, cannot keep a player from their account.
//
// A device (a connection whose transport showed a device token) that signed in to a name before
// is held up only by its own failures on the name: neither the name's counter nor the failures
// of others from its address (a shared network, or someone forging it) count against it, and it
// keeps this from any address.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "net/transport/transport_types.h"

namespace Tazmerin::Server {

class LoginThrottle {
public:
    using Clock = std::chrono::steady_clock;

    struct Limits {
        int PerName = 100;
        int PerConnection = 5;
        std::chrono::seconds Window{900};
        int PerNameAndSource = 5;
        std::chrono::seconds FirstWait{2};
        std::chrono::seconds LongestWait{900};
        // While the name's counter makes it wait, how long a source not trusted for the name
        // waits after its own last failure, at most.
        std::chrono::seconds NameWaitCeiling{60};
        // Sources remembered per name as having signed in, and for how long.
        std::size_t TrustedSourcesPerName = 8;
        std::size_t TrustedDevicesPerName = 8;
        std::chrono::hours TrustFor{24 * 30};
    };

    explicit LoginThrottle(Limits limits);

    // `nameKey` is the name's NameKey, or empty when the attempt named no valid name; `source`
    // is the peer's address (without its port).
    bool IsBlocked(const std::string& nameKey, const std::string& source, Net::ConnectionId connection,
                   Clock::time_point now) const;
    void RecordFailure(const std::string& nameKey, const std::string& source, Net::ConnectionId connection,
                       Clock::time_point now);
    // A failure counted by another server sharing the directory: the name's counters only (the
    // connection is that server's own).
    void RecordFailureElsewhere(const std::string& nameKey, const std::string& source, Clock::time_point now);
    // A sign-in made on another server: no connection of this one (their ids start at 1), so
    // only the source is trusted here, not a device.
    static constexpr Net::ConnectionId kNoConnection = 0;

    // The right password clears the name's failures and those of the name from this source
    // and this device (not the connection's), and makes both trusted for the name.
    void RecordSuccess(const std::string& nameKey, const std::string& source, Net::ConnectionId connection,
                       Clock::time_point now);
    // The connection's device id, for as long as the connection lasts.
    void SetDevice(Net::ConnectionId connection, std::string deviceId);
    void Forget(Net::ConnectionId connection);

private:
    struct Failures {
        int Count = 0;
        Clock::time_point Last{};
        Clock::time_point WaitUntil{};
    };

    struct TrustedSource {
        std::string Source;
        Clock::time_point Since{};
    };

    bool Waiting(const Failures& failures, Clock::time_point now) const;
    bool NameHoldsUp(const std::string& nameKey, const std::string& source, Clock::time_point now) const;
    using TrustLists = std::unordered_map<std::string, std::vector<TrustedSource>>;
    bool Trusted(const TrustLists& lists, const std::string& nameKey, const std::string& source,
                 Clock::time_point now) const;
    void Trust(TrustLists& lists, std::size_t cap, const std::string& nameKey, const std::string& source,
               Clock::time_point now);
    // The connection's device when it is trusted for the name.
    const std::string* TrustedDevice(const std::string& nameKey, Net::ConnectionId connection,
                                     Clock::time_point now) const;
    void Add(Failures& failures, int limit, Clock::time_point now) const;
    void AddForName(const std::string& nameKey, const std::string& source, Net::ConnectionId connection,
                    Clock::time_point now);
    template <class Map> void Prune(Map& map, Clock::time_point now);

    Limits _limits;
    std::unordered_map<std::string, Failures> _byName;
    std::unordered_map<std::string, Failures> _byNameAndSource;
    std::unordered_map<Net::ConnectionId, Failures> _byConnection;
    // Newest first.
    TrustLists _trusted;
    TrustLists _trustedDevices;
    std::unordered_map<Net::ConnectionId, std::string> _deviceOf;
    std::size_t _pruneAt = 1024;
};

} // namespace Tazmerin::Server
