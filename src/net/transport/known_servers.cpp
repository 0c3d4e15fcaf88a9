/*
 * Remembers one public key per server address in a text file and compares the key a server
 * presents now with the remembered one.
 */
#include "net/transport/known_servers.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "net/transport/server_key.h"

namespace Tazmerin::Net {

std::filesystem::path DefaultKnownServersFile()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::filesystem::path base;
    if (config != nullptr && std::filesystem::path(config).is_absolute()) {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        base = std::filesystem::path(home != nullptr && *home != '\0' ? home : ".") / ".config";
    }
    return base / "tazmerin" / "known_servers";
}

ServerKeyCheck CheckKnownServer(const std::filesystem::path& file, const std::string& address, const PublicKey& key)
{
    const std::string hex = ToHex(key);
    {
        std::ifstream in(file);
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string known;
            std::string knownKey;
            // The first line for the address decides. Lines with fewer than two words are skipped,
            // and the comparison is of exact text, so one server under two spellings has two
            // entries.
            if (fields >> known >> knownKey && known == address) {
                return knownKey == hex ? ServerKeyCheck::Known : ServerKeyCheck::Changed;
            }
        }
    }
    // Taking an error code keeps a failure here from throwing; the append below then fails
    // silently and the answer is still FirstSeen.
    std::error_code error;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), error);
    }
    std::ofstream out(file, std::ios::app);
    out << address << ' ' << hex << '\n';
    return ServerKeyCheck::FirstSeen;
}

} // namespace Tazmerin::Net
