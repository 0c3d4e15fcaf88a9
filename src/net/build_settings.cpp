/*
 * Registers the command-line flags that overwrite the built-in settings and checks their values
 * during the parse. Most flags are bound straight to a field, while --server goes through
 * ParseServerEndpoint and sets host, port and connection type together. The check functions follow
 * the CLI11 convention: an empty string accepts the value, and other text is the error shown to
 * the user.
 */
#include "net/build_settings.h"

#include <CLI/CLI.hpp>

#include <charconv>

#include "engine/services/url_opener.h"
#include "net/transport/server_key.h"

std::optional<ServerEndpoint> ParseServerEndpoint(std::string_view text)
{
    // Splitting at the last colon leaves any earlier one in the host, where the next test finds
    // it: "::1:7777" gives the host "::1" and is refused. A colon at position 0 means that the
    // host is empty.
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0) {
        return std::nullopt;
    }
    const std::string_view host = text.substr(0, colon);
    if (host.find(':') != std::string_view::npos) {
        return std::nullopt; // the transport speaks IPv4 only
    }
    const std::string_view portText = text.substr(colon + 1);
    int port = 0;
    const auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    // from_chars stops at the first character that is no digit, so "80x" parses as 80 and only the
    // comparison with the end catches it. An empty port sets the error, and 70000 parses but fails
    // the range.
    if (error != std::errc() || end != portText.data() + portText.size() || port < 1 || port > 65535) {
        return std::nullopt;
    }
    return ServerEndpoint{std::string(host), port};
}

namespace {

// Addresses fetched with HTTP.
const CLI::Validator kHttpUrl(
    [](std::string& value) -> std::string {
        // Narrower than kOpenableUrl: a mailto address can be opened but not fetched. The prefixes
        // are matched in lower case only.
        const bool http = value.starts_with("http://") || value.starts_with("https://");
        return http && Tazmerin::Engine::IsOpenableUrl(value) ? std::string() : "expected an http or https address";
    },
    "URL");

// Addresses opened in the user's browser.
const CLI::Validator kOpenableUrl(
    [](std::string& value) -> std::string {
        return Tazmerin::Engine::IsOpenableUrl(value) ? std::string() : "expected an http, https or mailto address";
    },
    "URL");

} // namespace

void AddBuildSettingFlags(CLI::App& app, BuildSettings& settings)
{
    app.add_option_function<std::string>(
           "--server",
           [&settings](const std::string& value) {
               // The error is thrown before a field is written, so a bad value leaves the
               // connection settings as they were.
               const auto endpoint = ParseServerEndpoint(value);
               if (!endpoint) {
                   throw CLI::ValidationError("--server", "expected HOST:PORT with a port from 1 to 65535, not '" + value + "'");
               }
               // Without this switch the given host would have no effect, since the address counts
               // only for ServerIP.
               settings.Connection.Type = ConnectionSettings::ConnectionType::ServerIP;
               settings.Connection.IPAdress = endpoint->Host;
               settings.Connection.PORT = endpoint->Port;
           },
           "Game server to connect to, instead of this machine's port 7777")
        ->type_name("HOST:PORT");
    // capture_default_str takes the field's present value as the default shown in the help, so
    // `settings` must hold its defaults before the flags are registered. The same goes for the
    // other options that call it.
    app.add_option("--key", settings.ConnectionKey, "Connection key the server expects (eight letters, then two digits)")
        ->check(CLI::Validator(
            [](std::string& value) -> std::string {
                return Tazmerin::Net::IsValidConnectionKey(value) ? std::string()
                                                                  : "expected eight ASCII letters followed by two digits";
            },
            "KEY"))
        ->capture_default_str();
    // The check runs only on a value that is given; without the flag the key stays as it is, and
    // an empty one is not an error.
    app.add_option("--server-key", settings.ServerKey,
                   "The game server's public key (printed by the server at start); another key is refused")
        ->check(CLI::Validator(
            [](std::string& value) -> std::string {
                return Tazmerin::Net::ParsePublicKey(value) ? std::string() : "expected 64 hexadecimal digits";
            },
            "KEY"));
    app.add_flag("--unencrypted", settings.Unencrypted,
                 "Debugging only: connect without encryption (the server must allow it)");
    app.add_option("--check-url", settings.CheckPageUrl, "Page fetched at start-up to see that the network is reachable")
        ->check(kHttpUrl)
        ->capture_default_str();
    app.add_option("--config-url", settings.ConfigUrl, "Address of the remote configuration (a JSON object)")
        ->check(kHttpUrl)
        ->capture_default_str();
    // This page and the community link are handed to the browser and not fetched, so they take the
    // wider check.
    app.add_option("--store-url", settings.StorePageUrl, "Page that an outdated client opens to update")
        ->check(kOpenableUrl)
        ->capture_default_str();
    app.add_option("--community-url", settings.CommunityLink, "Community invite link")
        ->check(kOpenableUrl)
        ->capture_default_str();
    app.add_option("--protected-account", settings.ProtectedAccountName,
                   "Accounts whose names contain this text cannot be deleted from the client")
        ->check(CLI::Validator(
            [](std::string& value) -> std::string {
                // An empty name would be contained in every name and protect every account.
                return value.empty() ? "must not be empty" : std::string();
            },
            "NAME"))
        ->transform([](std::string value) {
            // Only ASCII capitals are changed: 'T' - 'A' + 'a' gives 't', so "Admin" is stored as
            // "admin". Bytes of other characters pass unchanged, which keeps UTF-8 sequences
            // whole.
            for (char& c : value) {
                if (c >= 'A' && c <= 'Z') {
                    c = static_cast<char>(c - 'A' + 'a');
                }
            }
            return value;
        })
        ->capture_default_str();
    app.add_option("--picture-url", settings.PictureBaseAddress, "Base address of the round pictures")
        ->check(kHttpUrl)
        ->capture_default_str();
}
