// Test helpers for the transport: a listener that records every event, and a pump that polls
// one or more event sources until a condition holds or a deadline passes (never a fixed sleep).
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "net/transport/transport_types.h"

namespace Tazmerin::Testing {

struct RecordedEvent {
    enum class Kind { Pending, Connected, Device, Disconnected, Message, KeepAlive, NetworkError };
    Kind What;
    Net::ConnectionId Connection = 0;
    Net::DisconnectReason Reason = Net::DisconnectReason::Closed;
    std::vector<std::uint8_t> Data;
    std::string DeviceId;
};

class EventRecorder : public Net::TransportListener {
public:
    void OnConnectionPending(Net::ConnectionId connection, const Net::PeerAddress&) override
    {
        Events.push_back({RecordedEvent::Kind::Pending, connection, {}, {}, {}});
    }
    void OnConnected(Net::ConnectionId connection, const Net::PeerAddress&) override
    {
        Events.push_back({RecordedEvent::Kind::Connected, connection, {}, {}, {}});
    }
    void OnDisconnected(Net::ConnectionId connection, Net::DisconnectReason reason) override
    {
        Events.push_back({RecordedEvent::Kind::Disconnected, connection, reason, {}, {}});
    }
    void OnMessage(Net::ConnectionId connection, std::span<const std::uint8_t> message) override
    {
        Events.push_back({RecordedEvent::Kind::Message, connection, {}, {message.begin(), message.end()}, {}});
    }
    void OnDevice(Net::ConnectionId connection, const std::string& deviceId) override
    {
        Events.push_back({RecordedEvent::Kind::Device, connection, {}, {}, deviceId});
    }
    void OnKeepAlive(Net::ConnectionId connection) override
    {
        Events.push_back({RecordedEvent::Kind::KeepAlive, connection, {}, {}, {}});
    }
    void OnNetworkError(int, std::string_view description) override
    {
        Events.push_back({RecordedEvent::Kind::NetworkError, 0, {}, {}, {}});
        Errors.emplace_back(description);
    }

    std::size_t Count(RecordedEvent::Kind kind) const
    {
        return static_cast<std::size_t>(
            std::count_if(Events.begin(), Events.end(), [&](const RecordedEvent& event) { return event.What == kind; }));
    }
    bool Has(RecordedEvent::Kind kind) const { return Count(kind) > 0; }

    // The first event of `kind`, if any.
    std::optional<RecordedEvent> First(RecordedEvent::Kind kind) const
    {
        const auto found =
            std::find_if(Events.begin(), Events.end(), [&](const RecordedEvent& event) { return event.What == kind; });
        return found == Events.end() ? std::nullopt : std::optional<RecordedEvent>(*found);
    }

    std::optional<Net::DisconnectReason> DisconnectReasonOf(Net::ConnectionId connection) const
    {
        for (const RecordedEvent& event : Events) {
            if (event.What == RecordedEvent::Kind::Disconnected && event.Connection == connection) {
                return event.Reason;
            }
        }
        return std::nullopt;
    }

    std::vector<std::vector<std::uint8_t>> Messages() const
    {
        std::vector<std::vector<std::uint8_t>> out;
        for (const RecordedEvent& event : Events) {
            if (event.What == RecordedEvent::Kind::Message) {
                out.push_back(event.Data);
            }
        }
        return out;
    }

    std::vector<RecordedEvent> Events;
    std::vector<std::string> Errors; // the descriptions of the network errors, in order
};

// Something with Poll() and WaitForEvents(), seen through two functions.
struct EventSource {
    std::function<void()> Poll;
    std::function<void(std::chrono::milliseconds)> Wait;

    template <class Transport>
    static EventSource Of(Transport& transport)
    {
        return {[&transport] { transport.Poll(); }, [&transport](std::chrono::milliseconds t) { transport.WaitForEvents(t); }};
    }
};

inline constexpr std::chrono::milliseconds kPumpLimit{8000};

// Polls every source until `done` holds; false when `limit` passes first.
inline bool PumpUntil(const std::function<bool()>& done, std::initializer_list<EventSource> sources,
                      std::chrono::milliseconds limit = kPumpLimit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // Each source is waited on briefly in turn, so that events on any of them are seen soon.
    const auto slice = std::chrono::milliseconds(sources.size() > 1 ? 5 : 50);
    for (;;) {
        for (const EventSource& source : sources) {
            source.Poll();
        }
        if (done()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        for (const EventSource& source : sources) {
            source.Wait(slice);
        }
    }
}

} // namespace Tazmerin::Testing
