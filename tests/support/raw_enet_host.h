// A bare ENet host for tests that speak to a transport by hand: it records what it is told
// and says only what the test makes it say. Bound to `address` (null: any free local port).
#pragma once

#include <enet/enet.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

#include "support/transport_recorder.h"

namespace Tazmerin::Testing {

// A bare ENet host that records what it is told and says only what the test makes it say.
class RawHost {
public:
    explicit RawHost(const ENetAddress* address)
    {
        enet_initialize();
        _host = enet_host_create(address, 4, 1, 0, 0);
        if (_host == nullptr) {
            throw std::runtime_error("enet_host_create failed");
        }
    }
    ~RawHost() { enet_host_destroy(_host); }
    RawHost(const RawHost&) = delete;
    RawHost& operator=(const RawHost&) = delete;

    std::uint16_t Port() const { return _host->address.port; }

    void Connect(std::uint16_t port, std::uint32_t data, const char* host = "127.0.0.1")
    {
        ENetAddress address{};
        enet_address_set_host(&address, host);
        address.port = port;
        _peer = enet_host_connect(_host, &address, 1, data);
    }

    void Send(std::span<const std::uint8_t> message)
    {
        enet_peer_send(_peer, 0, enet_packet_create(message.data(), message.size(), ENET_PACKET_FLAG_RELIABLE));
    }

    EventSource Source()
    {
        return {[this] { Service(0); }, [this](std::chrono::milliseconds limit) { Service(limit.count()); }};
    }

    std::optional<std::uint32_t> DisconnectData;
    std::vector<std::vector<std::uint8_t>> Received;
    bool Connected = false;

private:
    void Service(long long milliseconds)
    {
        ENetEvent event{};
        int result = enet_host_service(_host, &event, static_cast<enet_uint32>(milliseconds));
        while (result > 0) {
            if (event.type == ENET_EVENT_TYPE_CONNECT) {
                Connected = true;
            } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
                DisconnectData = event.data;
            } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                Received.emplace_back(event.packet->data, event.packet->data + event.packet->dataLength);
                enet_packet_destroy(event.packet);
            }
            result = enet_host_service(_host, &event, 0);
        }
    }

    ENetHost* _host = nullptr;
    ENetPeer* _peer = nullptr;
};

} // namespace Tazmerin::Testing
