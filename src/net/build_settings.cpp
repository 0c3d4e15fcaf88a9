/*
 * Turns command-line flags into BuildSettings, checking the values while they are parsed. Most
 * flags write straight into their field; --server goes through ParseServerEndpoint and switches
 * the connection type too. The web addresses are settled last, in a final callback, because their
 * defaults depend on --server and --http-port, which may come in any order.
 */
#include "net/build_settings.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <memory>
#include <vector>

#include "engine/services/url_opener.h"
#include "net/transport/server_key.h"

std::optional<ServerEndpoint> ParseServerEndpoint(std::string_view text)
{
    // Splits at the last colon, so "host:7777" gives "host" and 7777. A text without a colon, or
    // with nothing before it, is refused.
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
    // from_chars stops at the first character that does not belong to the number, so the end test
    // refuses "77x". Empty text and numbers too large for an int come back as errors, and 0, -5
    // and 65536 fail the range test.
    if (error != std::errc() || end != portText.data() + portText.size() || port < 1 || port > 65535) {
        return std::nullopt;
    }
    return ServerEndpoint{std::string(host), port};
}

namespace {

// Addresses fetched with HTTP.
const CLI::Validator kHttpUrl(
    [](std::string& value) -> std::string {
        // A CLI11 validator accepts a value by returning an empty string; other text is the error
        // message. The prefix test narrows IsOpenableUrl to addresses that can be fetched, leaving
        // out mailto.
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

// A web address of the game server, the path it has there and the flag that names it.
struct ServerWebAddress {
    // Address points into the caller's settings and Flag to an option owned by the app, so both
    // must still exist when the final callback runs.
    std::string* Address;
    std::string_view Path;
    CLI::Option* Flag;
};

} // namespace

std::string BuildSettings::DefaultWebAddress(std::string_view path, std::string_view host, int port)
{
    // Nothing is put between port and path, so a path has to bring its own leading slash.
    return "http://" + std::string(host) + ":" + std::to_string(port) + std::string(path);
}

void AddBuildSettingFlags(CLI::App& app, BuildSettings& settings)
{
    app.add_option_function<std::string>(
           "--server",
           [&settings](const std::string& value) {
               const auto endpoint = ParseServerEndpoint(value);
               if (!endpoint) {
                   // Thrown before the fields below are written, so a refused value leaves
                   // Connection as it was.
                   throw CLI::ValidationError("--server", "expected HOST:PORT with a port from 1 to 65535, not '" + value + "'");
               }
               // The type has to change together with the address: IPAddress is used only for
               // ServerIP, and the final callback reads Type to choose the host of the web
               // addresses.
               settings.Connection.Type = ConnectionSettings::ConnectionType::ServerIP;
               settings.Connection.IPAddress = endpoint->Host;
               settings.Connection.PORT = endpoint->Port;
           },
           "Game server to connect to, instead of this machine's port 7777")
        ->type_name("HOST:PORT");
    // capture_default_str takes the value held at this moment, so the help shows a key the caller
    // set before registering the flags.
    app.add_option("--key", settings.ConnectionKey, "Connection key the server expects (eight letters, then two digits)")
        ->check(CLI::Validator(
            [](std::string& value) -> std::string {
                return Tazmerin::Net::IsValidConnectionKey(value) ? std::string()
                                                                  : "expected eight ASCII letters followed by two digits";
            },
            "KEY"))
        ->capture_default_str();
    // The check runs on a value given with the flag; the empty default, which means that no key is
    // pinned, does not pass through it.
    app.add_option("--server-key", settings.ServerKey,
                   "The game server's public key (printed by the server at start); another key is refused")
        ->check(CLI::Validator(
            [](std::string& value) -> std::string {
                return Tazmerin::Net::ParsePublicKey(value) ? std::string() : "expected 64 hexadecimal digits";
            },
            "KEY"));
    app.add_flag("--unencrypted", settings.Unencrypted,
                 "Debugging only: connect without encryption (the server must allow it)");
    // The parse writes this number after the function has returned, so it cannot be a plain local.
    // The final callback holds a copy of the pointer, which keeps the number alive as long as the
    // app keeps the callback.
    auto httpPort = std::make_shared<int>(Tazmerin::Net::kDefaultHttpPort);
    app.add_option("--http-port", *httpPort,
                   "TCP port of the game server's HTTP listener, for the web addresses not given (default " +
                       std::to_string(Tazmerin::Net::kDefaultHttpPort) + ")")
        ->check(CLI::Range(1, 65535));
    std::vector<ServerWebAddress> webAddresses;
    const auto webAddress = [&](const char* flag, std::string& address, std::string_view path, const char* help,
                                const CLI::Validator& validator) {
        // The option is remembered beside its address, so the final callback can ask whether the
        // user gave the flag.
        CLI::Option* option = app.add_option(flag, address, help)->check(validator)->capture_default_str();
        webAddresses.push_back({&address, path, option});
    };
    webAddress("--check-url", settings.CheckPageUrl, "/", "Page fetched at start-up to see that the network is reachable",
               kHttpUrl);
    webAddress("--config-url", settings.ConfigUrl, "/config.json", "Address of the remote configuration (a JSON object)",
               kHttpUrl);
    webAddress("--store-url", settings.StorePageUrl, "/download", "Page that an outdated client opens to update",
               kOpenableUrl);
    webAddress("--community-url", settings.CommunityLink, "/community", "Community invite link", kOpenableUrl);
    webAddress("--picture-url", settings.PictureBaseAddress, "/pictures", "Base address of the round pictures", kHttpUrl);
    app.add_option("--protected-account", settings.ProtectedAccountName,
                   "Accounts whose names contain this text cannot be deleted from the client")
        ->check(CLI::Validator(
            [](std::string& value) -> std::string {
                // An empty name would be contained in every name and protect every account.
                return value.empty() ? "must not be empty" : std::string();
            },
            "NAME"))
        ->transform([](std::string value) {
            // Lowers ASCII capitals only, to match the lower-case form the setting requires:
            // "TazAdmin" becomes "tazadmin", and the bytes of other letters stay as they are.
            for (char& c : value) {
                if (c >= 'A' && c <= 'Z') {
                    c = static_cast<char>(c - 'A' + 'a');
                }
            }
            return value;
        })
        ->capture_default_str();
    // The addresses neither given nor changed by the caller are the HTTP listener's on the game
    // server's host, whichever order the flags came in.
    app.final_callback([&settings, httpPort, webAddresses = std::move(webAddresses)] {
        // Reads the type rather than asking for the flag, so a caller that chose ServerIP before
        // the parse gets its own host here too.
        const bool remote = settings.Connection.Type == ConnectionSettings::ConnectionType::ServerIP;
        const std::string host = remote ? settings.Connection.IPAddress : std::string("localhost");
        for (const ServerWebAddress& web : webAddresses) {
            // Both tests are needed: the first keeps an address the user typed, even one equal to
            // the default, and the second keeps one the caller had set beforehand. With --server
            // host:7777 and --http-port 8080, an untouched ConfigUrl moves to port 8080 on "host"
            // and keeps its path "/config.json".
            if (web.Flag->count() == 0 && *web.Address == BuildSettings::DefaultWebAddress(web.Path)) {
                *web.Address = BuildSettings::DefaultWebAddress(web.Path, host, *httpPort);
            }
        }
    });
}
