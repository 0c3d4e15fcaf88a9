// What the account requests run on, opened once at start-up from the settings: the database
// (SQLite or PostgreSQL, by the `db` setting), the avatar catalogue shared with the client, and
// the password hasher with its pepper.
#pragma once

#include <memory>

#include "server/accounts/account_store.h"
#include "server/accounts/avatar_catalog.h"
#include "server/accounts/password_hasher.h"
#include "server/server_log.h"
#include "server/server_settings.h"

namespace Tazmerin::Server {

class AccountResources {
public:
    // Opens (or creates and migrates) the database, reads the catalogue and loads the pepper.
    // Throws with a message fit for the log when any of them cannot be had.
    AccountResources(const ServerSettings& settings, ServerLog& log);
    // The same around a store the caller opened (a test's store that answers slowly, say).
    AccountResources(std::unique_ptr<AccountStore> store, const ServerSettings& settings, ServerLog& log);
    AccountResources(const AccountResources&) = delete;
    AccountResources& operator=(const AccountResources&) = delete;

private:
    std::unique_ptr<AccountStore> _store;

public:
    AccountStore& Store;
    AvatarCatalog Catalog;
    PasswordHasher Hasher;
};

} // namespace Tazmerin::Server
