// What the connection manager tells about the server it connects to.
#pragma once

#include <string>

#include "net/transport/transport_types.h"

// A server whose key this client refused: the address as connected to, and where the expected
// key came from.
struct ServerKeyRefusal {
    std::string Server; // "host:port"
    // The file that remembers the key first seen for each server; empty when the key was
    // configured (a build setting or --server-key).
    std::string KnownServersFile;
};

// The server end of the connection, as the transport reported it.
struct ServerPeer {
    Tazmerin::Net::ConnectionId Connection = 0;
    Tazmerin::Net::PeerAddress Address;
};
