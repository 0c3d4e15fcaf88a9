// Plays a sequence of steps from four made-up peers through the real server: sign-ins, rooms,
// matches (on a few words, with the server's bots) and whatever else the messages hold, with
// time passing on the manual clock. Each step is one byte of opcode and, for a message, a
// two-byte little-endian length and the message. Opcode bits: 0-1 the peer, 2-3 what it does
// (0 and 1 send a message, 2 leaves and comes back, 3 lets time pass by the next byte times
// 100 ms). The state lives for one input.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "server_under_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    constexpr Tazmerin::Net::ConnectionId kPeers = 4;
    static Tazmerin::Fuzz::ServerUnderFuzz server(true); // matches too
    // A new connection id for every connect, as the transport gives them.
    static Tazmerin::Net::ConnectionId next = 1;
    Tazmerin::Net::ConnectionId ids[kPeers];
    for (Tazmerin::Net::ConnectionId& id : ids) {
        id = next++;
        server.Connect(id);
    }

    std::size_t at = 0;
    while (at < size) {
        const std::uint8_t op = data[at++];
        const std::size_t peer = op & 0x03;
        switch ((op >> 2) & 0x03) {
        case 0:
        case 1: {
            if (size - at < 2) {
                at = size;
                break;
            }
            const std::size_t length = std::min<std::size_t>(data[at] | (data[at + 1] << 8), size - at - 2);
            at += 2;
            server.Message(ids[peer], std::span<const std::uint8_t>(data + at, length));
            at += length;
            break;
        }
        case 2:
            server.Disconnect(ids[peer]);
            ids[peer] = next++;
            server.Connect(ids[peer]);
            break;
        case 3:
            server.Tick(std::chrono::milliseconds(100 * (at < size ? data[at++] : 1)));
            break;
        }
        server.Tick(std::chrono::milliseconds(1));
    }
    for (const Tazmerin::Net::ConnectionId id : ids) {
        server.Disconnect(id);
    }
    server.Tick(std::chrono::minutes(2)); // held seats and rooms run out before the next input
    server.Settle();
    return 0;
}
