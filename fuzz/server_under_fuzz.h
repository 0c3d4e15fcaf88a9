// The real game server as the server harnesses drive it: its transport bound to a free port of
// 127.0.0.1 that nobody sends to, its accounts in a scratch folder (in memory where /dev/shm
// exists), its log discarded and its time a manual clock. Connections are made up by calling
// the server's listener directly, so every message goes through the same decoding and handlers
// as one from the network. Passwords are hashed with argon2's least costs, and every round of
// the loop first waits for the password work posted before it, so that an input plays the same
// way each time it runs; at its end an input waits for the transport's commands as well, so
// that it leaves no allocation in flight.
#pragma once

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

#include "server/accounts/account_resources.h"
#include "server/game_server.h"
#include "server/server_clock.h"
#include "server/server_log.h"
#include "server/server_settings.h"
#include "words/dictionary.h"
#include "words/word_library.h"

namespace Tazmerin::Fuzz {

class ManualClock final : public Server::ServerClock {
public:
    std::chrono::steady_clock::time_point Steady() const override { return _steady; }
    std::chrono::system_clock::time_point Wall() const override { return _wall; }
    void Advance(std::chrono::milliseconds by)
    {
        _steady += by;
        _wall += by;
    }

private:
    std::chrono::steady_clock::time_point _steady{std::chrono::hours(1)};
    std::chrono::system_clock::time_point _wall{std::chrono::sys_days(std::chrono::year(2025) / 3 / 1)};
};

// A few words, the same in each language that is built from lists in memory, so that rooms can
// start matches (and the server's bots play them) without the build's word data. Turkish is left
// out: its words are checked by Hunspell, so a room in Turkish is refused its start.
inline const std::vector<std::string>& FuzzWords()
{
    static const std::vector<std::string> words{
        "ARTS",  "BATS",  "BATTLE", "CASTLE", "CATS",  "LAST",   "LATE",   "LEAST",  "PASTE", "PLATE",
        "RATE",  "RATES", "SALT",   "SLATE",  "STALE", "STAR",   "STARE",  "STATE",  "STEAL", "TABLE",
        "TALES", "TASTE", "TEARS",  "TREAT",  "WATER", "STREET", "STATES", "TASTES", "TOAST", "ZEST"};
    return words;
}

class ServerUnderFuzz {
public:
    // With `matches`, rooms can play matches on the words above; without, every start is refused.
    explicit ServerUnderFuzz(bool matches = false) : _folder(MakeFolder()), _log([](std::string_view) {})
    {
        Server::ServerSettings settings;
        settings.UdpPort = 0;
        settings.HttpPort = 0;
        settings.DatabasePath = (_folder / "accounts.db").string();
        settings.HashThreads = 1;
        settings.PasswordHashCosts = {.Passes = Server::PasswordCosts::kMinPasses,
                                      .MemoryKiB = Server::PasswordCosts::kMinMemoryKiB};
        // Generous limits, so that the fuzzer reaches the handlers rather than the limiters.
        settings.RequestRate = 1000000;
        settings.RequestBurst = 1000000;
        settings.MaxBadMessages = 1000000;
        _accounts = std::make_unique<Server::AccountResources>(settings, _log);
        if (matches) {
            for (const Words::WordLanguage language : Words::kAllLanguages) {
                if (language != Words::WordLanguage::Turkish) {
                    _words.Set(Words::Dictionary::FromLists(
                        language, {Words::WordList::FromWords(FuzzWords()), Words::WordList::FromWords(FuzzWords())}));
                }
            }
        }
        _server = std::make_unique<Server::GameServer>(settings, _log, *_accounts, &_clock, matches ? &_words : nullptr);
    }
    ~ServerUnderFuzz()
    {
        _server.reset();
        _accounts.reset();
        std::error_code ignored;
        std::filesystem::remove_all(_folder, ignored);
    }
    ServerUnderFuzz(const ServerUnderFuzz&) = delete;
    ServerUnderFuzz& operator=(const ServerUnderFuzz&) = delete;

    void Connect(Net::ConnectionId connection)
    {
        Listener().OnConnectionPending(connection, Address(connection));
        Listener().OnConnected(connection, Address(connection));
    }
    void Message(Net::ConnectionId connection, std::span<const std::uint8_t> message)
    {
        Listener().OnMessage(connection, message);
    }
    void Disconnect(Net::ConnectionId connection) { Listener().OnDisconnected(connection, Net::DisconnectReason::Closed); }
    // Waits until the password work and the transport's commands posted so far have finished,
    // so that what they allocate and free happens before the input ends.
    void Settle() const
    {
        while (_server->PendingWork() > 0 || _server->PendingCommands() > 0) {
            std::this_thread::yield();
        }
    }
    // Lets time pass and runs one round of the server's loop (finished password work, expiries),
    // once the password work posted so far has finished. The transport's commands need no wait:
    // nothing comes back from them for connections that exist only here.
    void Tick(std::chrono::milliseconds by)
    {
        while (_server->PendingWork() > 0) {
            std::this_thread::yield();
        }
        _clock.Advance(by);
        _server->RunOnce(std::chrono::milliseconds(0));
    }

private:
    static std::filesystem::path MakeFolder()
    {
        std::error_code error;
        const std::filesystem::path memory = "/dev/shm";
        const std::filesystem::path base =
            std::filesystem::is_directory(memory, error) ? memory : std::filesystem::temp_directory_path();
        std::string pattern = (base / "tazmerin-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        return pattern;
    }
    static Net::PeerAddress Address(Net::ConnectionId connection)
    {
        return {"127.0.0.1", static_cast<std::uint16_t>(40000 + connection % 20000)};
    }
    Net::TransportListener& Listener() { return *_server; }

    std::filesystem::path _folder;
    Server::ServerLog _log;
    ManualClock _clock;
    Words::WordLibrary _words;
    std::unique_ptr<Server::AccountResources> _accounts;
    std::unique_ptr<Server::GameServer> _server;
};

} // namespace Tazmerin::Fuzz
