// A PostgreSQL server's address (postgresql://USER@HOST:PORT/NAME?OPTIONS, libpq's URI form)
// and its password, which never stands in the address the operator writes: it comes from a
// file or the environment and is added only to the string handed to libpq.
#pragma once

#include <string>
#include <string_view>

#include "server/server_settings.h"

namespace Tazmerin::Server {

// Whether the address holds a password (USER:PASSWORD@ or a password= option).
bool AddressHoldsPassword(std::string_view address);

// The address with `password` added as an option (percent-encoded); unchanged when empty.
std::string AddressWithPassword(const std::string& address, const std::string& password);

// The address with `key`=`value` added as an option (percent-encoded).
std::string AddressWithOption(const std::string& address, std::string_view key, const std::string& value);

// The address with limits on connecting and on an unanswered connection (connect_timeout,
// tcp_user_timeout), where it sets none of its own.
std::string AddressWithTimeouts(std::string address);

// The password the settings name: the first line of DatabasePasswordFile, else the value of
// the variable DatabasePasswordVariable; empty when neither is set (libpq then reads PGPASSWORD
// or ~/.pgpass itself). Throws SettingsError when the named file or variable cannot be read.
std::string DatabasePassword(const ServerSettings& settings);

} // namespace Tazmerin::Server
