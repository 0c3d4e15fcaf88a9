// A packet channel that keeps every message sent through it instead of sending it, and reads
// the requests of one type back out of them.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "net/packet_channel.h"
#include "protocol/packet_codec.h"

namespace Tazmerin::Testing {

class RecordingChannel final : public PacketChannel {
public:
    TazmerinServer::Common::PacketCodec& Codec() override { return _codec; }

    // Every sent request of type `Request`, in sending order.
    template <class Request> std::vector<Request> Sent() const
    {
        std::vector<Request> found;
        for (const auto& message : _messages) {
            TazmerinServer::Common::PacketCodec decoder;
            decoder.Subscribe<Request>([&found](const Request& request) { found.push_back(request); });
            decoder.Decode(message);
        }
        return found;
    }
    std::size_t MessageCount() const { return _messages.size(); }

protected:
    void SendMessage(std::span<const std::uint8_t> message) override { _messages.emplace_back(message.begin(), message.end()); }

private:
    TazmerinServer::Common::PacketCodec _codec;
    std::vector<std::vector<std::uint8_t>> _messages;
};

} // namespace Tazmerin::Testing
