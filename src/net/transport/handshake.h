// Our handshake on top of ENet. ENet's connect request carries only a 32-bit value, too small
// for the connection key, so the client marks its request and sends the key as a message; the
// server's answer is the accept tag, and a refusal is a disconnect whose code says "rejected".
// Everything travels on the one reliable, ordered channel, so nothing can overtake it.
//
// A sealed link (kSealedConnectMagic, the normal case) first exchanges public keys: the client
// sends a hello with its ephemeral key, the server a hello with its long-term key and an
// ephemeral key made for this connection alone, and from then on every message, the connection
// key and the accept tag included, is sealed with the session keys both derive. A sealed message
// that does not open ends the connection as Tampered. The unsealed handshake (kConnectMagic) is
// for debugging only. docs/protocol-security.md describes the exchange and what it protects.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "net/transport/device_token.h"
#include "net/transport/sealed_session.h"
#include "net/transport/transport_types.h"

namespace Tazmerin::Net::Handshake {

// "TZM1": the connect-request data of a client that speaks the unsealed handshake.
inline constexpr std::uint32_t kConnectMagic = 0x545A4D31;
// "TZM4": the connect-request data of a client that speaks the sealed handshake, sends its
// device token with its connection key and keep-alive messages while it has nothing to say.
inline constexpr std::uint32_t kSealedConnectMagic = 0x545A4D34;
// "TZM3": the same handshake from a client that sends neither; still accepted. ("TZM2", the
// handshake without the server's ephemeral key, is refused as an outdated client.)
inline constexpr std::uint32_t kSealedConnectMagicWithoutExtras = 0x545A4D33;

// The server's hello: its long-term key, which the client checks, and this connection's key.
struct ServerHello {
    PublicKey Static{};
    PublicKey Ephemeral{};
};

// The hellos of the sealed handshake: an 8-byte tag for the side, then the 32-byte public keys
// (the client's one, the server's long-term one and then its ephemeral one).
std::vector<std::uint8_t> EncodeClientHello(const PublicKey& key);
std::vector<std::uint8_t> EncodeServerHello(const ServerHello& hello);
std::optional<PublicKey> DecodeClientHello(std::span<const std::uint8_t> message);
std::optional<ServerHello> DecodeServerHello(std::span<const std::uint8_t> message);

// The connection key as a protocol string value: its 4-byte byte count, then its bytes; then,
// from a client that has one, its device token for this server (device_token.h).
std::vector<std::uint8_t> EncodeKeyMessage(std::string_view key, const std::optional<DeviceToken>& device = {});

struct KeyMessage {
    std::string Key;
    std::optional<DeviceToken> Device;
};

// The key message's parts, or nothing when the message is not exactly one short string,
// followed by a device token or by nothing.
std::optional<KeyMessage> DecodeKeyMessage(std::span<const std::uint8_t> message);

// The server's answer to a right key: an 8-byte tag that no packet type has.
std::span<const std::uint8_t> AcceptMessage();
bool IsAcceptMessage(std::span<const std::uint8_t> message);

// A client's keep-alive, sealed like any message: an 8-byte tag that no packet type has. The
// server's transport takes it and tells its listener (OnKeepAlive); it is never a message.
std::span<const std::uint8_t> KeepAliveMessage();
bool IsKeepAliveMessage(std::span<const std::uint8_t> message);

// Disconnect reasons as the codes in ENet's disconnect data. Code 0 is what ENet itself
// reports for a link that timed out, so it is never sent.
std::uint32_t ToWireCode(DisconnectReason reason);
// The reason for a non-zero code received from the other end; unknown codes read as Closed.
DisconnectReason FromWireCode(std::uint32_t code);

} // namespace Tazmerin::Net::Handshake
