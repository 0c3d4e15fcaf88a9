// The servers' keys as first seen, one "host:port key" line each: a server that later presents
// another key for the same address is refused, as the key may belong to someone in between.
#pragma once

#include <filesystem>
#include <string>

#include "net/transport/sealed_session.h"

namespace Tazmerin::Net {

enum class ServerKeyCheck : std::uint8_t {
    Known,      // the key remembered for this address
    FirstSeen,  // no key was remembered for this address; this one is now
    Changed,    // another key is remembered for this address
};

// Checks `key` against the file's line for `address` and adds a line for a new address. A file
// that cannot be read counts as empty; one that cannot be written leaves the key unremembered.
// The one file of remembered keys that the client and the bot share, for the user who runs them:
// $XDG_CONFIG_HOME/tazmerin/known_servers, else ~/.config/tazmerin/known_servers (an empty or
// relative XDG_CONFIG_HOME counts as unset).
std::filesystem::path DefaultKnownServersFile();

ServerKeyCheck CheckKnownServer(const std::filesystem::path& file, const std::string& address, const PublicKey& key);

} // namespace Tazmerin::Net
