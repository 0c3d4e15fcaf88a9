/*
 * Turns transport values into short text: a disconnect reason into a fixed phrase, a peer address
 * into its host and port joined by a colon.
 */
#include "net/transport/transport_types.h"

namespace Tazmerin::Net {

std::string_view ToString(DisconnectReason reason)
{
    switch (reason) {
    case DisconnectReason::Timeout: return "timeout";
    case DisconnectReason::Unreachable: return "unreachable";
    case DisconnectReason::Rejected: return "rejected";
    case DisconnectReason::HandshakeTimeout: return "handshake timeout";
    case DisconnectReason::ServerShutdown: return "server shutdown";
    case DisconnectReason::Closed: return "closed by peer";
    case DisconnectReason::ProtocolViolation: return "protocol violation";
    case DisconnectReason::LocalDisconnect: return "local disconnect";
    case DisconnectReason::ServerKeyMismatch: return "server key mismatch";
    case DisconnectReason::Tampered: return "tampered with";
    }
    // Reached by a value that no case names, such as one cast from a byte, so the result is never
    // an empty view.
    return "unknown";
}

std::string PeerAddress::ToString() const { return Host + ":" + std::to_string(Port); }

} // namespace Tazmerin::Net
