/*
 * Completes a database address given as a URL: finds the password from the settings, adds it as an
 * option and adds timeouts the address does not set itself. The address is never taken apart and
 * rebuilt; options are only appended to its text, and the checks search that same text.
 */
#include "server/accounts/database_address.h"

#include <cstdlib>
#include <fstream>

namespace Tazmerin::Server {

namespace {

// The part between "://" and the path, the options or the end.
std::string_view Authority(std::string_view address)
{
    const std::size_t scheme = address.find("://");
    if (scheme == std::string_view::npos) {
        return {};
    }
    const std::string_view rest = address.substr(scheme + 3);
    return rest.substr(0, rest.find_first_of("/?"));
}

bool HoldsOption(std::string_view address, std::string_view key)
{
    const std::size_t query = address.find('?');
    if (query == std::string_view::npos) {
        return false;
    }
    std::string_view options = address.substr(query + 1);
    while (!options.empty()) {
        const std::size_t end = options.find('&');
        const std::string_view option = options.substr(0, end);
        // The whole key is compared, so "password" does not match an option such as
        // "passwordless=1"; an option without "=" counts as a bare key.
        if (option.substr(0, option.find('=')) == key) {
            return true;
        }
        options = end == std::string_view::npos ? std::string_view() : options.substr(end + 1);
    }
    return false;
}

std::string PercentEncoded(const std::string& text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    // The bytes must be unsigned: a negative char would shift to a negative index into kHex. "@"
    // (0x40) becomes "%40", and a two-byte UTF-8 letter becomes two such groups.
    for (const unsigned char c : text) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.' || c == '~';
        if (plain) {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 0x0f];
        }
    }
    return encoded;
}

// How long a connection attempt may take (seconds), and how long sent data may wait for the
// server's acknowledgement before the connection counts as lost (milliseconds). libpq waits
// for the system's limits otherwise: minutes, for a server that vanished from the network.
const std::pair<std::string_view, std::string> kTimeouts[] = {{"connect_timeout", "5"},
                                                              {"tcp_user_timeout", "10000"}};

} // namespace

bool AddressHoldsPassword(std::string_view address)
{
    const std::string_view authority = Authority(address);
    const std::size_t at = authority.rfind('@');
    // Only a colon before the last "@" counts, because one after it introduces the port:
    // "user@host:5432" holds no password.
    const bool inUserPart = at != std::string_view::npos && authority.substr(0, at).find(':') != std::string_view::npos;
    return inUserPart || HoldsOption(address, "password");
}

std::string AddressWithOption(const std::string& address, std::string_view key, const std::string& value)
{
    // The first option follows "?", later ones "&". An option of the same key is not looked for
    // here, so callers that care check with HoldsOption first.
    const char separator = address.find('?') == std::string::npos ? '?' : '&';
    return address + separator + std::string(key) + "=" + PercentEncoded(value);
}

std::string AddressWithPassword(const std::string& address, const std::string& password)
{
    return password.empty() ? address : AddressWithOption(address, "password", password);
}

std::string AddressWithTimeouts(std::string address)
{
    for (const auto& [key, value] : kTimeouts) {
        // A timeout already written in the address wins over the default.
        if (!HoldsOption(address, key)) {
            address = AddressWithOption(address, key, value);
        }
    }
    return address;
}

// The file takes precedence over the environment variable. With neither set the result is empty,
// which AddressWithPassword takes as nothing to add.
std::string DatabasePassword(const ServerSettings& settings)
{
    if (!settings.DatabasePasswordFile.empty()) {
        std::ifstream file(settings.DatabasePasswordFile);
        std::string line;
        // Only the first line is read, without its line feed. A file with no content at all fails
        // here, while one that starts with a blank line yields an empty password.
        if (!file || !std::getline(file, line)) {
            throw SettingsError("cannot read the database password file " + settings.DatabasePasswordFile);
        }
        // A file saved with CRLF line ends can leave a carriage return, which would otherwise
        // become part of the password.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        return line;
    }
    if (!settings.DatabasePasswordVariable.empty()) {
        const char* value = std::getenv(settings.DatabasePasswordVariable.c_str());
        if (value == nullptr) {
            throw SettingsError("the environment variable " + settings.DatabasePasswordVariable +
                                " named for the database password is not set");
        }
        return value;
    }
    return {};
}

} // namespace Tazmerin::Server
