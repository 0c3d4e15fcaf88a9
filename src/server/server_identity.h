// The server's identity key, read from its file at start. Clients remember the key they first
// met for a server and refuse one that presents another, so a new key is made only for a new
// server (a database without accounts) or when the operator asks for one (--new-server-key).
#pragma once

#include <stdexcept>

#include "net/transport/sealed_session.h"
#include "server/server_log.h"
#include "server/server_settings.h"

namespace Tazmerin::Server {

class ServerIdentityError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The key pair of ServerKeyPath(settings), made there (and logged) when the file is missing and
// the database holds no accounts or settings.NewServerKey is set. Throws ServerIdentityError
// saying what to do when the file is missing from a database with accounts, and
// std::runtime_error when the file cannot be read or written.
Net::KeyPair LoadServerIdentity(const ServerSettings& settings, bool databaseHasAccounts, ServerLog& log);

} // namespace Tazmerin::Server
