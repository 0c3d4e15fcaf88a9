// Feeds arbitrary messages to the real server from one made-up connection: each input is one
// message from a newly connected peer, decoded and handled as a request from the network would
// be (every request type is registered), then the server's loop runs once and the peer leaves.
// A crash, a sanitizer report or a hang is a finding.
#include <cstddef>
#include <cstdint>
#include <span>

#include "server_under_fuzz.h"

namespace {

Tazmerin::Fuzz::ServerUnderFuzz& Server()
{
    static Tazmerin::Fuzz::ServerUnderFuzz server;
    return server;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Tazmerin::Net::ConnectionId next = 1;
    const Tazmerin::Net::ConnectionId connection = next++;
    Server().Connect(connection);
    Server().Message(connection, std::span<const std::uint8_t>(data, size));
    Server().Tick(std::chrono::milliseconds(10));
    Server().Disconnect(connection);
    Server().Settle();
    return 0;
}
