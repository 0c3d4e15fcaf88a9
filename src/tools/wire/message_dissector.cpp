/*
 * Subscribes a handler for each request and response type, which appends the packet as JSON to the
 * result that Dissect has made current.
 */
#include "tools/wire/message_dissector.h"

#include "protocol/packet_catalog.h"

namespace Tazmerin::Tools {

using namespace TazmerinServer::Common;

MessageDissector::MessageDissector()
    : _codec([this](const std::string& error) { _current->Error = error; })
{
    _codec.RegisterRecord<Player>();
    _codec.RegisterRecord<LobbyInfo>();
    _codec.RegisterRecord<LeaderboardData>();
    const auto subscribe = [this]<class P>() {
        _codec.Subscribe<P>([this](const P& packet) { _current->Packets.push_back(PacketToJson(packet)); });
    };
    AllRequests::ForEach(subscribe);
    AllResponses::ForEach(subscribe);
}

DissectedMessage MessageDissector::Dissect(std::span<const std::uint8_t> message)
{
    DissectedMessage dissected;
    // Decode calls the handlers, which write through this pointer, so it must be set first;
    // clearing it afterwards leaves none to the local result.
    _current = &dissected;
    dissected.Status = _codec.Decode(message).Status;
    _current = nullptr;
    return dissected;
}

} // namespace Tazmerin::Tools
