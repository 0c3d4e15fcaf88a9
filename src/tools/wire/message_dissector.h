// Decodes received messages into one JSON object per packet, through the same codec the client
// uses, with every request and response subscribed and every record registered.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "protocol/packet_codec.h"
#include "tools/wire/packet_json.h"

namespace Tazmerin::Tools {

struct DissectedMessage {
    // The packets decoded, in message order, up to the first one that could not be.
    std::vector<Json> Packets;
    TazmerinServer::Common::DecodeStatus Status = TazmerinServer::Common::DecodeStatus::Ok;
    // Why decoding stopped early; empty when the whole message was read.
    std::string Error;
};

class MessageDissector {
public:
    MessageDissector();
    // The codec's handlers refer to this object.
    MessageDissector(const MessageDissector&) = delete;
    MessageDissector& operator=(const MessageDissector&) = delete;

    DissectedMessage Dissect(std::span<const std::uint8_t> message);

private:
    TazmerinServer::Common::PacketCodec _codec;
    DissectedMessage* _current = nullptr;
};

} // namespace Tazmerin::Tools
