// tazmerin-server: the reference game server. Prints "server-key KEY" (its public key) and then
// "listening udp=PORT http=PORT" once both listeners are bound, serves until SIGINT or SIGTERM,
// then shuts down cleanly and exits 0. SIGHUP reopens the log file.
#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <memory>
#include <mutex>
#include <string_view>
#include <system_error>

#include "net/transport/server_key.h"
#include "server/accounts/account_resources.h"
#include "server/accounts/hash_workers.h"
#include "server/game_server.h"
#include "server/http_listener.h"
#include "server/loop_questions.h"
#include "server/server_identity.h"
#include "server/server_log.h"
#include "server/server_settings.h"
#include "server/signal_watcher.h"
#include "words/word_library.h"

namespace {

using Tazmerin::Server::GameServer;

constexpr std::chrono::milliseconds kIdleWait{1000};

// A shutdown request from the signal thread, and the server it must wake. The lock keeps the
// server alive while it is being woken.
class ShutdownRequest {
public:
    void Request()
    {
        std::lock_guard lock(_mutex);
        _requested = true;
        if (_server != nullptr) {
            _server->Interrupt();
        }
    }

    bool Requested()
    {
        std::lock_guard lock(_mutex);
        return _requested;
    }

    // Lets Request() wake `server` for as long as the returned guard lives.
    auto Watch(GameServer& server)
    {
        SetServer(&server);
        auto release = [this](ShutdownRequest*) { SetServer(nullptr); };
        return std::unique_ptr<ShutdownRequest, decltype(release)>(this, release);
    }

private:
    void SetServer(GameServer* server)
    {
        std::lock_guard lock(_mutex);
        _server = server;
    }

    std::mutex _mutex;
    bool _requested = false;
    GameServer* _server = nullptr;
};

int Serve(const Tazmerin::Server::ServerSettings& settings, ShutdownRequest& shutdown, Tazmerin::Server::ServerLog& log)
{
    // The words of every language, read once before anyone can connect.
    const auto loadStarted = std::chrono::steady_clock::now();
    Tazmerin::Words::WordLibrary words;
    try {
        words = Tazmerin::Words::WordLibrary::Load(settings.WordsDirectory);
    } catch (const std::exception& error) {
        throw std::runtime_error(std::string("cannot load the word data from ") + settings.WordsDirectory +
                                 " (set it with --words DIR or \"words\" in the config): " + error.what());
    }
    const auto loadTime = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                                loadStarted);
    log.Info("word data loaded from " + settings.WordsDirectory + " in " + std::to_string(loadTime.count()) + " ms");
    Tazmerin::Server::AccountResources accounts(settings, log);
    // Destroyed in reverse: the game server stops first and tells its players at once, then the
    // HTTP listener, then what the accounts run on.
    const std::string serverKey = Tazmerin::Net::ToHex(
        Tazmerin::Server::LoadServerIdentity(settings, accounts.Store.AccountCount() > 0, log).Public);
    // The HTTP listener puts /status and /metrics to the game loop through `questions`, which
    // outlives both; the loop is woken for them only while it exists.
    Tazmerin::Server::LoopQuestions questions;
    Tazmerin::Server::HttpListener http(settings, log, serverKey, &questions);
    GameServer server(settings, log, accounts, nullptr, &words);
    const auto watching = shutdown.Watch(server);
    questions.SetWake([&server] { server.Interrupt(); });
    const auto stopWaking = [](Tazmerin::Server::LoopQuestions* asked) { asked->SetWake({}); };
    const std::unique_ptr<Tazmerin::Server::LoopQuestions, decltype(stopWaking)> wakeGuard(&questions, stopWaking);
    log.Info("server key " + serverKey + (settings.AllowUnencrypted ? " (unencrypted clients allowed)" : ""));
    std::printf("server-key %s\n", serverKey.c_str());
    log.Info("listening on " + settings.BindAddress + ": udp " + std::to_string(server.Port()) + ", http " +
             std::to_string(http.Port()) + (settings.Maintenance ? " (maintenance)" : ""));
    std::printf("listening udp=%u http=%u\n", server.Port(), http.Port());
    std::fflush(stdout);

    while (!shutdown.Requested()) {
        server.RunOnce(kIdleWait, &questions);
    }
    log.Info("shutting down");
    return 0;
}

// The hash worker program beside this executable, as the build lays it out, or in
// libexec/tazmerin/ of the prefix this executable is installed under. When neither is there,
// the one beside: starting it fails and the log says so, and the hashing threads compute the
// hashes; empty when this executable's folder cannot be known.
std::string FindHashWorker(Tazmerin::Server::ServerLog& log)
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        log.Error("cannot find this program's folder (" + error.message() +
                  "); the hashing threads compute password hashes themselves");
        return {};
    }
    const std::filesystem::path beside = self.parent_path() / Tazmerin::Server::kHashWorkerProgramName;
    const std::filesystem::path installed =
        self.parent_path().parent_path() / "libexec" / "tazmerin" / Tazmerin::Server::kHashWorkerProgramName;
    if (!std::filesystem::exists(beside, error) && std::filesystem::exists(installed, error)) {
        return installed.string();
    }
    return beside.string();
}

// Lines to the log file when there is one, else to stderr.
Tazmerin::Server::ServerLog::Sink LogSink(Tazmerin::Server::LogFile* file)
{
    if (file == nullptr) {
        return {};
    }
    return [file](std::string_view line) { file->Write(line); };
}

// SIGHUP: the log file is opened again by its name (logrotate has renamed the old one).
void ReopenLog(Tazmerin::Server::LogFile* file, Tazmerin::Server::ServerLog& log)
{
    if (file == nullptr) {
        log.Info("received SIGHUP; the log goes to stderr, nothing to reopen");
        return;
    }
    std::string error;
    if (file->Reopen(error)) {
        log.Info("received SIGHUP; reopened the log file " + Tazmerin::Server::ServerLog::Printable(file->Path()));
    } else {
        log.Error("received SIGHUP; cannot reopen the log file " + Tazmerin::Server::ServerLog::Printable(file->Path()) +
                  " (" + error + "); still writing to the old one");
    }
}

} // namespace

int main(int argc, char** argv)
{
    auto parsed = Tazmerin::Server::ParseServerCommandLine(argc, argv);
    std::fputs(parsed.Output.c_str(), stdout);
    std::fputs(parsed.Errors.c_str(), stderr);
    if (!parsed.Settings) {
        return parsed.ExitCode;
    }

    // A client that hangs up mid-response must not kill the server.
    std::signal(SIGPIPE, SIG_IGN);
    std::unique_ptr<Tazmerin::Server::LogFile> logFile;
    if (!parsed.Settings->LogFile.empty()) {
        try {
            logFile = std::make_unique<Tazmerin::Server::LogFile>(parsed.Settings->LogFile);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "tazmerin-server: %s\n", error.what());
            return 1;
        }
    }
    Tazmerin::Server::ServerLog log(LogSink(logFile.get()), *Tazmerin::Server::ServerLog::ParseLevel(parsed.Settings->LogLevel));
    ShutdownRequest shutdown;
    // Before any other thread, so that none of them receives the signals.
    Tazmerin::Server::SignalWatcher signals([&](int number) {
        if (number == SIGHUP) {
            ReopenLog(logFile.get(), log);
            return;
        }
        log.Info(std::string("received ") + (number == SIGINT ? "SIGINT" : "SIGTERM"));
        shutdown.Request();
    });

    if (parsed.Settings->HashWorkerProgram.empty()) {
        parsed.Settings->HashWorkerProgram = FindHashWorker(log);
    }
    try {
        return Serve(*parsed.Settings, shutdown, log);
    } catch (const std::exception& error) {
        log.Error(error.what());
        return 1;
    }
}
