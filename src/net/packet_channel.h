// The way requests reach the server: a packet codec and a send of one encoded message. The
// connection manager is the one real channel; tests put a recorder in its place.
#pragma once

#include <cstdint>
#include <span>

#include "protocol/packet_codec.h"

class PacketChannel {
public:
    virtual ~PacketChannel() = default;

    virtual TazmerinServer::Common::PacketCodec& Codec() = 0;

    // Encodes the request and sends it as one message, reliable and ordered.
    template <TazmerinServer::Common::WirePacket P>
    void SendPacket(const P& packet)
    {
        SendMessage(Codec().EncodeView(packet));
    }

protected:
    virtual void SendMessage(std::span<const std::uint8_t> message) = 0;
};
