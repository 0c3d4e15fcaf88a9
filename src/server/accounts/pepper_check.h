// The start-up checks that keep a database and its password pepper together: a check value of
// the pepper (an HMAC of a fixed label, which tells nothing of the pepper) is kept in the
// database, so that a server started with another pepper stops at once instead of failing every
// correct password; and an empty database file beside a pepper that already exists (a database
// lost or truncated) is refused unless the operator asks to start afresh.
#pragma once

#include <string>
#include <vector>

#include "server/accounts/account_store.h"
#include "server/server_log.h"
#include "server/server_settings.h"

namespace Tazmerin::Server {

// The check value of `pepper`, in lowercase hex.
std::string PepperCheckValue(const std::vector<unsigned char>& pepper);

// Throws PepperError when the database file exists and is empty while a pepper exists, unless
// the settings ask for a fresh database (then it only warns). Run before the database is opened.
void RefuseEmptyDatabaseBesideOldPepper(const ServerSettings& settings, ServerLog& log);

// Compares the database's check value with the pepper's and throws PepperError, naming both
// files, when they differ; records the value when the database has none yet.
void CheckPepperMatchesDatabase(AccountStore& store, const std::vector<unsigned char>& pepper,
                                const ServerSettings& settings, ServerLog& log);

} // namespace Tazmerin::Server
