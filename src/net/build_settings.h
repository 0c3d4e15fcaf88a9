// The values the client is built with: where the game server is, the connection key, the web
// addresses and the protected-account name. Every default lives here; the command line can
// override them (AddBuildSettingFlags).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "net/transport/connection_key.h"
#include "net/transport/default_ports.h"

namespace CLI {
class App;
}

struct ConnectionSettings {
    enum class ConnectionType { LocalHost = 0, ServerIP = 1 };

    // The server's UDP port.
    int PORT = Tazmerin::Net::kDefaultGamePort;
    // The server's address or host name; used only for ServerIP.
    std::string IPAddress = "127.0.0.1";
    ConnectionType Type = ConnectionType::LocalHost;
};

struct BuildSettings {
    ConnectionSettings Connection;
    // Doubles as the protocol version: a server that expects another key rejects this client.
    std::string ConnectionKey{Tazmerin::Net::kDefaultConnectionKey};
    // The game server's public key (64 hexadecimal digits); when set, a server presenting
    // another key is refused. Empty: the key first seen for the server's address is
    // remembered in KnownServersFile and a changed one is refused.
    std::string ServerKey;
    // Where the keys first seen are kept (the client and the bot share one file, see
    // Net::DefaultKnownServersFile).
    std::string KnownServersFile;
    // Where the last remote configuration fetched is kept, for a start when the fetch fails
    // (the client puts it in its cache dir); empty: nothing is kept.
    std::string RemoteConfigCacheFile;
    // Debugging only: connect without encryption (the server must be started to allow it).
    bool Unencrypted = false;
    // The web addresses below are those of the game server's HTTP listener unless the command
    // line names them: with --server they follow its host (and --http-port), so that a client
    // pointed at another machine asks that machine, not this one.
    // The page whose answer tells that the network is reachable.
    std::string CheckPageUrl = DefaultWebAddress("/");
    // Answers the remote configuration as a JSON object.
    std::string ConfigUrl = DefaultWebAddress("/config.json");
    // Where an outdated client sends the user to update.
    std::string StorePageUrl = DefaultWebAddress("/download");
    std::string CommunityLink = DefaultWebAddress("/community");
    // Accounts whose names contain it (lower case) cannot be deleted from the client.
    std::string ProtectedAccountName = "tazmerinadmin";
    // Round pictures are fetched below this address: it is followed directly by "_en/" or "_tr/",
    // so it ends without a slash.
    std::string PictureBaseAddress = DefaultWebAddress("/pictures");

    // "http://HOST:PORT" + `path`, the server's HTTP listener on this machine by default.
    static std::string DefaultWebAddress(std::string_view path, std::string_view host = "localhost",
                                         int port = Tazmerin::Net::kDefaultHttpPort);
};

struct ServerEndpoint {
    std::string Host;
    int Port = 0;
};

// "HOST:PORT" with a host name or dotted address and a port from 1 to 65535.
std::optional<ServerEndpoint> ParseServerEndpoint(std::string_view text);

// Registers the flags that override `settings` on `app`: --server HOST:PORT (connects to that
// server instead of localhost), --http-port (of that server's HTTP listener), --key,
// --server-key, --unencrypted, --check-url, --config-url, --store-url, --community-url,
// --protected-account and --picture-url. The web addresses not given follow --server's host and
// --http-port (this is done by `app`'s final callback, which the caller must leave to it).
// `settings` must outlive the parse; values are checked while parsing, so a bad one fails it
// with a clear message.
void AddBuildSettingFlags(CLI::App& app, BuildSettings& settings);
