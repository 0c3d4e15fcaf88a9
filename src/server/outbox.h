// Where the server's answers go: packets encoded once, into one buffer the outbox reuses, and
// handed to one connection (the transport copies them into its own message).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "net/transport/transport_types.h"
#include "protocol/packet_codec.h"
#include "protocol/responses.h"

namespace Tazmerin::Server {

class Outbox {
public:
    virtual ~Outbox() = default;

    template <class Packet>
    void Send(Net::ConnectionId connection, const Packet& packet)
    {
        Deliver(connection, _codec.EncodeView(packet));
    }

    // A refusal the client shows translated: `key` is one of the keys in failure_keys.h.
    void Fail(Net::ConnectionId connection, std::string_view key)
    {
        Send(connection, TazmerinServer::Common::Packets::Response::FailedOperationResponse{.Error = std::string(key)});
    }

protected:
    virtual void Deliver(Net::ConnectionId connection, std::span<const std::uint8_t> message) = 0;

private:
    TazmerinServer::Common::PacketCodec _codec;
};

} // namespace Tazmerin::Server
