/*
 * Turns the handshake's messages and disconnect reasons into bytes and codes, and back. Hellos are
 * a tag followed by raw public keys, the key message is a counted string with an optional token
 * behind it, and the accept and keep-alive messages are bare tags. The decoders take a message
 * only when its length fits exactly, and return nothing otherwise. The functions keep no state, so
 * the order of the exchange and the sealing are up to the caller.
 */
#include "net/transport/handshake.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "protocol/type_identifier.h"
#include "protocol/wire_reader.h"
#include "protocol/wire_writer.h"

namespace Tazmerin::Net::Handshake {

namespace {

using TazmerinServer::Common::WireReader;
using TazmerinServer::Common::WireWriter;

// A key message is tiny; anything longer is not one.
constexpr std::size_t kMaxKeyBytes = 64;

// Both ends must agree on these numbers, so a number keeps its meaning once in use. An end that
// does not know a new one reads it as Closed.
enum WireCode : std::uint32_t {
    kClosed = 1,
    kRejected = 2,
    kServerShutdown = 3,
    kHandshakeTimeout = 4,
    kProtocolViolation = 5,
    kServerKeyMismatch = 6,
    kTampered = 7,
};

constexpr std::uint64_t kAcceptTag = TazmerinServer::Common::TypeIdentifier("Tazmerin.Net.ConnectionAccepted");

constexpr std::uint64_t kClientHelloTag = TazmerinServer::Common::TypeIdentifier("Tazmerin.Net.ClientHello");
constexpr std::uint64_t kServerHelloTag = TazmerinServer::Common::TypeIdentifier("Tazmerin.Net.ServerHello.2");

// Least significant byte first, whatever the machine's own byte order: 0x0102030405060708 becomes
// 08 07 06 05 04 03 02 01.
constexpr std::array<std::uint8_t, 8> TagBytes(std::uint64_t tag)
{
    std::array<std::uint8_t, 8> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(tag >> (8 * i));
    }
    return bytes;
}

constexpr std::array<std::uint8_t, 8> kAcceptBytes = TagBytes(kAcceptTag);
constexpr std::array<std::uint8_t, 8> kKeepAliveBytes =
    TagBytes(TazmerinServer::Common::TypeIdentifier("Tazmerin.Net.KeepAlive"));

// The order of `keys` is the order on the wire, and DecodeHello() must be given the same one. With
// 32-byte keys, a client hello is 8 + 32 = 40 bytes and a server hello 8 + 64 = 72.
std::vector<std::uint8_t> EncodeHello(std::uint64_t tag, std::initializer_list<const PublicKey*> keys)
{
    const auto tagBytes = TagBytes(tag);
    std::vector<std::uint8_t> message(tagBytes.begin(), tagBytes.end());
    for (const PublicKey* key : keys) {
        message.insert(message.end(), key->begin(), key->end());
    }
    return message;
}

// Fills `keys` in order from a hello of exactly the tag and that many keys.
bool DecodeHello(std::uint64_t tag, std::span<const std::uint8_t> message, std::initializer_list<PublicKey*> keys)
{
    const auto tagBytes = TagBytes(tag);
    // The length is compared first, because std::equal reads eight bytes of the message without
    // knowing where it ends.
    if (message.size() != tagBytes.size() + keys.size() * kPublicKeySize ||
        !std::equal(tagBytes.begin(), tagBytes.end(), message.begin())) {
        return false;
    }
    auto from = message.begin() + tagBytes.size();
    for (PublicKey* key : keys) {
        std::copy_n(from, kPublicKeySize, key->begin());
        from += kPublicKeySize;
    }
    return true;
}

} // namespace

std::vector<std::uint8_t> EncodeKeyMessage(std::string_view key, const std::optional<DeviceToken>& device)
{
    std::vector<std::uint8_t> message(WireWriter::StringSize(key));
    WireWriter writer(message.data());
    writer.String(key);
    // The token has no count or marker of its own; DecodeKeyMessage() finds it by what is left
    // after the string.
    if (device) {
        message.insert(message.end(), device->begin(), device->end());
    }
    return message;
}

std::optional<KeyMessage> DecodeKeyMessage(std::span<const std::uint8_t> message)
{
    // The longest valid message is a 4-byte count, a key of kMaxKeyBytes and a token.
    if (message.size() > 4 + kMaxKeyBytes + kDeviceTokenSize) {
        return std::nullopt;
    }
    // Where the string would end if a token followed it; 0 means the message is too short to hold
    // one.
    const std::size_t keyEnd = message.size() >= 4 + kDeviceTokenSize ? message.size() - kDeviceTokenSize : 0;
    KeyMessage decoded;
    // The key alone, or the key and then exactly one token.
    for (const std::size_t end : {message.size(), keyEnd}) {
        // Also skips the whole-message reading when that would make the key longer than 64 bytes;
        // the reading with a token may still fit.
        if (end == 0 || end > 4 + kMaxKeyBytes) {
            continue;
        }
        WireReader reader(message.first(end));
        // The string must end exactly at `end`, so its byte count decides which reading holds.
        // With a 10-byte key, a message of 14 bytes passes the first time; with a token behind it,
        // the string still ends at 14, so only the second reading reaches its end.
        if (reader.String(decoded.Key, true) && reader.AtEnd()) {
            if (end < message.size()) {
                decoded.Device.emplace();
                std::copy(message.begin() + static_cast<std::ptrdiff_t>(end), message.end(), decoded.Device->begin());
            }
            return decoded;
        }
    }
    return std::nullopt;
}

std::vector<std::uint8_t> EncodeClientHello(const PublicKey& key) { return EncodeHello(kClientHelloTag, {&key}); }

std::vector<std::uint8_t> EncodeServerHello(const ServerHello& hello)
{
    return EncodeHello(kServerHelloTag, {&hello.Static, &hello.Ephemeral});
}

std::optional<PublicKey> DecodeClientHello(std::span<const std::uint8_t> message)
{
    PublicKey key{};
    return DecodeHello(kClientHelloTag, message, {&key}) ? std::optional(key) : std::nullopt;
}

std::optional<ServerHello> DecodeServerHello(std::span<const std::uint8_t> message)
{
    ServerHello hello;
    return DecodeHello(kServerHelloTag, message, {&hello.Static, &hello.Ephemeral}) ? std::optional(hello)
                                                                                       : std::nullopt;
}

// The span points at a constant with static lifetime, so callers may keep it.
std::span<const std::uint8_t> AcceptMessage() { return kAcceptBytes; }

bool IsAcceptMessage(std::span<const std::uint8_t> message)
{
    // Given both ends of both ranges, std::equal also compares the lengths: an empty, shorter or
    // longer message is no match.
    return std::equal(message.begin(), message.end(), kAcceptBytes.begin(), kAcceptBytes.end());
}

std::span<const std::uint8_t> KeepAliveMessage() { return kKeepAliveBytes; }

bool IsKeepAliveMessage(std::span<const std::uint8_t> message)
{
    return std::equal(message.begin(), message.end(), kKeepAliveBytes.begin(), kKeepAliveBytes.end());
}

std::uint32_t ToWireCode(DisconnectReason reason)
{
    switch (reason) {
    case DisconnectReason::Rejected: return kRejected;
    case DisconnectReason::ServerShutdown: return kServerShutdown;
    case DisconnectReason::HandshakeTimeout: return kHandshakeTimeout;
    case DisconnectReason::ProtocolViolation: return kProtocolViolation;
    case DisconnectReason::ServerKeyMismatch: return kServerKeyMismatch;
    case DisconnectReason::Tampered: return kTampered;
    // These reasons share one code, so they do not survive the trip: a LocalDisconnect is sent as
    // 1 and read as Closed by the other end.
    case DisconnectReason::Timeout:
    case DisconnectReason::Unreachable:
    case DisconnectReason::Closed:
    case DisconnectReason::LocalDisconnect: return kClosed;
    }
    return kClosed;
}

DisconnectReason FromWireCode(std::uint32_t code)
{
    switch (code) {
    case kRejected: return DisconnectReason::Rejected;
    case kServerShutdown: return DisconnectReason::ServerShutdown;
    case kHandshakeTimeout: return DisconnectReason::HandshakeTimeout;
    case kProtocolViolation: return DisconnectReason::ProtocolViolation;
    case kServerKeyMismatch: return DisconnectReason::ServerKeyMismatch;
    case kTampered: return DisconnectReason::Tampered;
    // Takes kClosed as well as unknown codes. Code 0 would end up here too, so a caller that wants
    // to tell a timeout apart must check for 0 first.
    default: return DisconnectReason::Closed;
    }
}

} // namespace Tazmerin::Net::Handshake
