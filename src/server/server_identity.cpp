/*
 * Settles which key pair the server presents. A pair that loads from the key path is returned at
 * once, so NewServerKey never replaces a readable file. Only when nothing loads does the database
 * decide between refusing to start and creating a pair at that same path.
 */
#include "server/server_identity.h"

#include "net/transport/server_key.h"

namespace Tazmerin::Server {

Net::KeyPair LoadServerIdentity(const ServerSettings& settings, bool databaseHasAccounts, ServerLog& log)
{
    const std::string path = ServerKeyPath(settings);
    if (auto pair = Net::LoadServerKey(path)) {
        log.Info("server key from the file " + ServerLog::Printable(path));
        return *pair;
    }
    // The refusal comes before CreateServerKey, so a failed start leaves no new key behind. A file
    // made here would load on the next start and pass for the key the clients remember.
    if (databaseHasAccounts && !settings.NewServerKey) {
        throw ServerIdentityError(
            "the server key file " + path + " is missing, but the accounts in " + settings.DatabasePath +
            " belong to a server that had one: the players' clients remember that key and refuse a server that "
            "presents another. Restore the file (and " + path + ".pub) from the backup of the data folder, name it "
            "with --server-key-file, or start once with --new-server-key to make a new key that every returning "
            "player must then accept");
    }
    Net::KeyPair pair = Net::CreateServerKey(path);
    log.Info("generated a new server key in " + ServerLog::Printable(path) +
             (databaseHasAccounts ? " (--new-server-key): clients that met the old key refuse this server until "
                                    "their players accept the new one"
                                  : "; keep it with the database: clients remember it and refuse a server that "
                                    "presents another"));
    return pair;
}

} // namespace Tazmerin::Server
