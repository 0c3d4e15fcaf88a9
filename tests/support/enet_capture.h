// ENet datagrams as an attacker on the path sees them: the application messages read out of a
// recording (each reliable message on channel 0 once, in the order of its sequence number; a
// resent copy is skipped), and a datagram whose message is altered on the way. Fragmented
// messages are not reassembled: a capture that holds one throws, so that a test never replays a
// part of a message without knowing it.
#pragma once

#include <arpa/inet.h>
#include <enet/enet.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <stdexcept>
#include <vector>

namespace Tazmerin::Testing {

using Datagram = std::vector<std::uint8_t>;

// Where the commands of an ENet datagram start: after the peer id, and the sent time when the
// header says it is there.
inline std::size_t FirstCommand(const std::uint8_t* datagram)
{
    std::uint16_t peerId = 0;
    std::memcpy(&peerId, datagram, 2);
    peerId = ntohs(peerId);
    if ((peerId & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) != 0) {
        throw std::runtime_error("a compressed ENet datagram: the capture cannot be read");
    }
    return (peerId & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) != 0 ? 4 : 2;
}

// Flips a bit in the last byte of `datagram` when its last command is a reliable message of at
// least `minimumLength` bytes (a sealed one ends with its tag); false, and nothing changed,
// otherwise. ENet itself carries no checksum, so the altered message reaches the other end.
template <class Bytes> bool FlipEndOfReliableMessage(Bytes& datagram, std::size_t minimumLength)
{
    if (datagram.size() < 2) {
        return false;
    }
    std::size_t at = FirstCommand(reinterpret_cast<const std::uint8_t*>(datagram.data()));
    while (at < datagram.size()) {
        const std::uint8_t number = static_cast<std::uint8_t>(datagram[at]) & ENET_PROTOCOL_COMMAND_MASK;
        const std::size_t size = enet_protocol_command_size(number);
        if (size == 0 || at + size > datagram.size()) {
            return false;
        }
        ENetProtocol command{};
        std::memcpy(&command, datagram.data() + at, size);
        std::size_t dataLength = 0;
        if (number == ENET_PROTOCOL_COMMAND_SEND_RELIABLE) {
            dataLength = ntohs(command.sendReliable.dataLength);
        } else if (number == ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE || number == ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED ||
                   number == ENET_PROTOCOL_COMMAND_SEND_FRAGMENT ||
                   number == ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT) {
            return false;
        }
        if (at + size + dataLength == datagram.size()) {
            if (number != ENET_PROTOCOL_COMMAND_SEND_RELIABLE || dataLength < minimumLength) {
                return false;
            }
            datagram[datagram.size() - 1] ^= 0x01;
            return true;
        }
        at += size + dataLength;
    }
    return false;
}

inline std::vector<Datagram> ReliableMessages(const std::vector<Datagram>& datagrams)
{
    std::map<std::uint16_t, Datagram> bySequence;
    for (const Datagram& datagram : datagrams) {
        if (datagram.size() < 2) {
            continue;
        }
        std::size_t at = FirstCommand(datagram.data());
        while (at < datagram.size()) {
            const std::uint8_t number = datagram[at] & ENET_PROTOCOL_COMMAND_MASK;
            const std::size_t size = enet_protocol_command_size(number);
            if (size == 0 || at + size > datagram.size()) {
                break;
            }
            ENetProtocol command{};
            std::memcpy(&command, datagram.data() + at, size);
            std::size_t dataLength = 0;
            switch (number) {
            case ENET_PROTOCOL_COMMAND_SEND_RELIABLE: dataLength = ntohs(command.sendReliable.dataLength); break;
            case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE: dataLength = ntohs(command.sendUnreliable.dataLength); break;
            case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED: dataLength = ntohs(command.sendUnsequenced.dataLength); break;
            case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT:
            case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT:
                throw std::runtime_error("a fragmented message in the capture");
            default: break;
            }
            if (number == ENET_PROTOCOL_COMMAND_SEND_RELIABLE && command.header.channelID == 0 &&
                at + size + dataLength <= datagram.size()) {
                const auto data = datagram.begin() + static_cast<std::ptrdiff_t>(at + size);
                bySequence.try_emplace(ntohs(command.header.reliableSequenceNumber), data,
                                       data + static_cast<std::ptrdiff_t>(dataLength));
            }
            at += size + dataLength;
        }
    }
    std::vector<Datagram> messages;
    for (auto& [sequence, message] : bySequence) {
        messages.push_back(std::move(message));
    }
    return messages;
}

} // namespace Tazmerin::Testing
