// The reference server's settings: defaults, then a JSON config file (--config), then the
// command-line flags, each overriding the one before.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "net/transport/default_ports.h"
#include "server/accounts/password_costs.h"

namespace Tazmerin::Server {

// A promotional code and what it gives, once per account. The amounts fit the award message
// (coins and emeralds up to 255, experience up to 32767).
struct PromotionalCode {
    std::string Code;
    int Coins = 0;
    int Emeralds = 0;
    int Experience = 0;

    bool operator==(const PromotionalCode&) const = default;
};

struct ServerSettings {
    std::uint16_t UdpPort = Net::kDefaultGamePort;  // 0 picks a free port
    std::uint16_t HttpPort = Net::kDefaultHttpPort; // 0 picks a free port
    std::string BindAddress = "127.0.0.1";
    std::string ConnectionKey;     // kDefaultConnectionKey unless set
    bool Maintenance = false;
    bool ShowInfo = false;
    std::string InfoMessageEn;
    std::string InfoMessageTr;
    // An SQLite file (default under the XDG data directory), or a PostgreSQL server's
    // postgresql:// address, which holds no password.
    std::string DatabasePath;
    // The PostgreSQL password: read from this file (its first line), else from the environment
    // variable named here; with neither, libpq's own PGPASSWORD or ~/.pgpass.
    std::string DatabasePasswordFile;
    std::string DatabasePasswordVariable;
    // Connections to PostgreSQL open at once, at most.
    int DatabasePoolSize = 4;
    // Empty: the environment's TAZMERIN_PEPPER, else a file beside the database.
    std::string PepperFile;
    std::string AssetsDirectory;   // the avatar manifest and boxes shared with the client (shipped)
    // The server's long-term key pair; empty: the file "server.key" beside the database,
    // created on first start.
    std::string ServerKeyFile;
    // Lets the server make a new key pair when its file is missing although the database holds
    // accounts (every client that met the old key then refuses the server until told the new one).
    bool NewServerKey = false;
    // Debugging only: also accept clients that connect unencrypted.
    bool AllowUnencrypted = false;
    // Start with an empty (0-byte) database file although a password pepper is already there.
    bool FreshDatabase = false;
    // Malformed, unknown or over-the-limit messages a connection may send before it is
    // disconnected.
    int MaxBadMessages = 5;
    // Requests a connection may send: this many a second on average, up to the burst at once.
    int RequestRate = 20;
    int RequestBurst = 40;
    // Failed sign-ins within the window before the next attempts have to wait (a wait that
    // grows with each further failure): per account name from one source address, per account
    // name from all sources together (far above what one device reaches), and per connection.
    int LoginFailuresPerNameAndSource = 5;
    int LoginFailuresPerName = 100;
    int LoginFailuresPerConnection = 5;
    int LoginFailureWindowSeconds = 900;
    int HashThreads = 2;           // workers for password hashing
    // The hash worker program (hash_workers.h), one process per hashing thread. The server's
    // main() makes an empty one the tazmerin-hash-worker beside its own executable. Empty, or
    // one that cannot start: the hashing threads compute the hashes themselves.
    std::string HashWorkerProgram;
    // The argon2id costs of new password hashes: the server's own unless a test or a fuzz harness
    // lowers them, never by a config or a flag. The hasher refuses costs out of range.
    PasswordCosts PasswordHashCosts;
    int DailySuggestions = 50;     // words one account may suggest in 24 hours
    int RegistrationsPerAddressPerHour = 20; // accounts one network address may create in an hour
    // The queued or running password checks and hashes one network address may have: a client
    // with many connections gets no more of the hashing threads than one with a few.
    int PasswordWorkPerAddress = 4;
    int SeatHoldSeconds = 60;      // a dropped player's seat in a room waits this long for them
    // Connection admission: the table's size, the connections one address may hold (half-open
    // ones included), the time a new connection has for the key exchange and its key, and the
    // time a connection has to sign in or register before it is dropped.
    int MaxConnections = 512;
    int MaxConnectionsPerAddress = 8;
    int HandshakeSeconds = 5;
    int SignInSeconds = 120;
    // Connections not signed in: the percentage of the table they may hold together, and how
    // many one address may hold; beyond either the oldest make room. While they hold more than
    // half their share, one that has sent nothing for the quiet time is dropped.
    int UnsignedSharePercent = 50;
    // The free space on the database's disk below which the log warns.
    int MinFreeDiskMegabytes = 256;
    int UnsignedPerAddress = 4;
    int QuietSignInSeconds = 20;
    std::string WordsDirectory;    // the word data; default: the folder the build writes
    // Server bots joined when a host starts alone, or into a public room waiting with one
    // person; 0 turns bots off.
    int Bots = 3;
    int BotWaitSeconds = 30;       // how long a public room waits with one person for bots
    int BotDifficulty = 1;         // 0 easy, 1 normal, 2 hard
    int CountdownSeconds = 5;      // before a match's first turn
    int TurnSeconds = 0;           // every turn this long instead of the speed's time; 0: by speed
    std::vector<PromotionalCode> Codes;
    // The log's file, reopened on SIGHUP; empty: stderr. Its least level: "debug", "info", "error".
    std::string LogFile;
    std::string LogLevel = "info";
    // Several servers as one: the shared directory ("redis://host:port"; empty: this server is
    // on its own), this server's name among them (unique; default: the host name and the game
    // port), and the file holding the directory's password (empty: $TAZMERIN_DIRECTORY_PASSWORD,
    // else none). The password itself is never a setting, so that it shows in no process list.
    std::string Directory;
    std::string NodeId;
    std::string DirectoryPasswordFile;

    ServerSettings();
};

class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Overrides the settings named in a config document. Unknown keys, values of the wrong type and
// out-of-range values are errors, so that a typo is never silently ignored.
void ApplySettingsJson(ServerSettings& settings, const nlohmann::json& document);

// The keys a config document may hold, in the order --help and the documents list them. Each
// is also a flag of the same name with '-' for '_' ("max_connections", --max-connections),
// except "codes", which only a file can hold.
std::vector<std::string> ConfigKeyNames();

// Reads and applies a JSON config file; comments (// and /* */) are allowed in it.
void ApplySettingsFile(ServerSettings& settings, const std::string& path);

// Checks the values that no parser can: the key's shape, empty paths, the log level.
void ValidateSettings(const ServerSettings& settings);

// The database file under $XDG_DATA_HOME (or ~/.local/share when that is unset or empty):
// tazmerin-server/accounts.db.
std::string DefaultDatabasePath();

// Whether `db` names a PostgreSQL server (postgresql:// or postgres://) rather than a file.
bool IsPostgresAddress(std::string_view db);

// The folder of the files kept beside the accounts (the pepper, the server key, the awards
// journal): the SQLite file's folder, or the default data folder for a PostgreSQL server.
std::filesystem::path LocalDataFolder(const std::string& db);
// The directory's password: the file's first line, else $TAZMERIN_DIRECTORY_PASSWORD, else
// empty; throws SettingsError when the file cannot be read.
std::string DirectoryPassword(const ServerSettings& settings);

// The file of the server's key pair: ServerKeyFile, or "server.key" beside the database.
std::string ServerKeyPath(const ServerSettings& settings);

// The outcome of a command line: settings to run with, or text to print and an exit code
// (--help and --version exit 0; a bad flag or file exits non-zero).
struct CommandLineResult {
    std::optional<ServerSettings> Settings;
    int ExitCode = 0;
    std::string Output; // for stdout
    std::string Errors; // for stderr
};

CommandLineResult ParseServerCommandLine(int argc, const char* const* argv);

} // namespace Tazmerin::Server
