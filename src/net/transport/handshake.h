// Our handshake on top of ENet. ENet's connect request carries only a 32-bit value, too small
// for the connection key, so the client marks its request with kConnectMagic and sends the key
// as its first message; the server's first message is the accept tag, and a refusal is a
// disconnect whose code says "rejected". Both travel on the one reliable, ordered channel, so
// nothing can overtake them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "net/transport/transport_types.h"

namespace Tazmerin::Net::Handshake {

// "TZM1": the connect-request data of a client that speaks this handshake.
inline constexpr std::uint32_t kConnectMagic = 0x545A4D31;

// The connection key as a protocol string value: its 4-byte byte count, then its bytes.
std::vector<std::uint8_t> EncodeKeyMessage(std::string_view key);

// The key of a key message, or nothing when the message is not exactly one short string.
std::optional<std::string> DecodeKeyMessage(std::span<const std::uint8_t> message);

// The server's answer to a right key: an 8-byte tag that no packet type has.
std::span<const std::uint8_t> AcceptMessage();
bool IsAcceptMessage(std::span<const std::uint8_t> message);

// Disconnect reasons as the codes in ENet's disconnect data. Code 0 is what ENet itself
// reports for a link that timed out, so it is never sent.
std::uint32_t ToWireCode(DisconnectReason reason);
// The reason for a non-zero code received from the other end; unknown codes read as Closed.
DisconnectReason FromWireCode(std::uint32_t code);

} // namespace Tazmerin::Net::Handshake
