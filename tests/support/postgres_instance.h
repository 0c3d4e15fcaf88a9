// A PostgreSQL server of the tests' own: initdb into a fresh folder, pg_ctl start on a free
// loopback port, stopped (and its folder removed) when the instance goes. The server refuses
// to run as root, so a root test runs it as "nobody" (setpriv), which owns the folder. A
// machine without PostgreSQL's server programs gets Unavailable() with the reason, for the
// tests to skip with. Stop() and Start() again keep the data and the port: a database that
// went away and came back.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace Tazmerin::Testing {

class PostgresInstance {
public:
    // Where Debian puts the server programs; TAZMERIN_POSTGRES_BIN overrides it.
    static std::filesystem::path Programs()
    {
        const char* set = std::getenv("TAZMERIN_POSTGRES_BIN");
        return set != nullptr && *set != '\0' ? std::filesystem::path(set) : "/usr/lib/postgresql/15/bin";
    }

    // Why no server can be started here, or nothing when one can.
    static std::optional<std::string> Unavailable()
    {
        for (const char* program : {"initdb", "pg_ctl"}) {
            if (::access((Programs() / program).c_str(), X_OK) != 0) {
                return "PostgreSQL's server programs are not installed (no " + (Programs() / program).string() +
                       "; tools/install-deps installs postgresql-15)";
            }
        }
        if (::geteuid() == 0 && ::access(kSetpriv, X_OK) != 0) {
            return std::string("running as root needs ") + kSetpriv + " to start PostgreSQL as an ordinary user";
        }
        return std::nullopt;
    }

    PostgresInstance()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tazmerin-pg-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed for " + pattern);
        }
        _folder = pattern;
        if (::geteuid() == 0 && ::chown(_folder.c_str(), kNobody, kNoGroup) != 0) {
            throw std::runtime_error("cannot give " + _folder.string() + " to nobody");
        }
    }
    ~PostgresInstance()
    {
        Stop();
        std::error_code ignored;
        std::filesystem::remove_all(_folder, ignored);
    }
    PostgresInstance(const PostgresInstance&) = delete;
    PostgresInstance& operator=(const PostgresInstance&) = delete;

    // Makes the cluster on the first call, then starts the server and waits until it accepts
    // connections. An empty string when it runs; else what went wrong, with the server's log.
    std::string Start()
    {
        if (_running) {
            return {};
        }
        if (!std::filesystem::exists(Data())) {
            const std::string made = Run({(Programs() / "initdb").string(), "-D", Data().string(), "-U", "postgres",
                                          "--auth=trust", "--encoding=UTF8", "--no-locale", "--no-sync"});
            if (!made.empty()) {
                return "initdb failed: " + made;
            }
        }
        if (_port == 0) {
            _port = FreePort();
        }
        const std::string options = "-p " + std::to_string(_port) + " -k " + _folder.string() +
                                    " -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=40";
        const std::string started = Run({(Programs() / "pg_ctl").string(), "-D", Data().string(), "-l",
                                         (_folder / "server.log").string(), "-w", "-t", "60", "-o", options, "start"});
        if (!started.empty()) {
            return "pg_ctl start failed: " + started + "\n" + ServerLog();
        }
        _running = true;
        return {};
    }

    // Stops the server (fast: open connections are ended), keeping its data. Idempotent.
    void Stop()
    {
        if (_running) {
            Run({(Programs() / "pg_ctl").string(), "-D", Data().string(), "-m", "fast", "-w", "-t", "60", "stop"});
            _running = false;
        }
    }

    bool Running() const { return _running; }
    std::uint16_t Port() const { return _port; }

    // libpq's address of `database` on this server, as the superuser "postgres" (no password:
    // the cluster trusts loopback connections).
    std::string ConnectionString(const std::string& database = "postgres") const
    {
        return "postgresql://postgres@127.0.0.1:" + std::to_string(_port) + "/" + database;
    }

    // Creates a database (a name of letters, digits and '_') and returns its address.
    std::string NewDatabase(const std::string& name)
    {
        const std::string made = Run({(Programs() / "psql").string(), "-X", "-q", "-v", "ON_ERROR_STOP=1", "-d",
                                      ConnectionString(), "-c", "CREATE DATABASE " + name});
        if (!made.empty()) {
            throw std::runtime_error("cannot create the database " + name + ": " + made);
        }
        return ConnectionString(name);
    }

    // Runs one SQL command in `database` with psql; what went wrong, or empty.
    std::string Sql(const std::string& database, const std::string& command)
    {
        return Run({(Programs() / "psql").string(), "-X", "-q", "-v", "ON_ERROR_STOP=1", "-d",
                    ConnectionString(database), "-c", command});
    }

    // Makes a role that signs in with `password` only (SCRAM over loopback, while the other
    // roles stay trusted) and a database it owns; the database's address, which holds no
    // password, as an operator writes it. Throws when PostgreSQL refuses.
    std::string NewPasswordDatabase(const std::string& role, const std::string& password, const std::string& name)
    {
        std::string quoted;
        for (const char c : password) {
            quoted += c == '\'' ? std::string("''") : std::string(1, c);
        }
        for (const std::string& command : {"SET password_encryption = 'scram-sha-256'; CREATE ROLE " + role +
                                               " LOGIN PASSWORD '" + quoted + "'",
                                           "CREATE DATABASE " + name + " OWNER " + role}) {
            if (const std::string failed = Sql("postgres", command); !failed.empty()) {
                throw std::runtime_error("cannot make the role " + role + " or its database: " + failed);
            }
        }
        // The first matching line of pg_hba.conf decides; writing it in place keeps its owner.
        const std::filesystem::path rules = Data() / "pg_hba.conf";
        std::ifstream in(rules);
        const std::string before((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        std::ofstream(rules, std::ios::trunc) << "host all " << role << " 127.0.0.1/32 scram-sha-256\n" << before;
        if (const std::string failed = Sql("postgres", "SELECT pg_reload_conf()"); !failed.empty()) {
            throw std::runtime_error("cannot reload pg_hba.conf: " + failed);
        }
        // The server reads the rules again on its own time: wait until the role without its
        // password is refused.
        const std::string address = "postgresql://" + role + "@127.0.0.1:" + std::to_string(_port) + "/" + name;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (Run({(Programs() / "psql").string(), "-X", "-q", "-w", "-d", address, "-c", "SELECT 1"}).empty()) {
            if (std::chrono::steady_clock::now() > deadline) {
                throw std::runtime_error("the role " + role + " still signs in without its password");
            }
            ::usleep(50'000);
        }
        return address;
    }

    std::string ServerLog() const
    {
        std::ifstream in(_folder / "server.log");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    static constexpr uid_t kNobody = 65534;
    static constexpr gid_t kNoGroup = 65534;
    static constexpr const char* kSetpriv = "/usr/bin/setpriv";

    std::filesystem::path Data() const { return _folder / "data"; }

    // Runs `command` (as nobody when this process is root); empty when it succeeded, else its
    // exit code and output.
    static std::string Run(std::vector<std::string> command)
    {
        if (::geteuid() == 0) {
            command.insert(command.begin(), {kSetpriv, "--reuid=" + std::to_string(kNobody),
                                             "--regid=" + std::to_string(kNoGroup), "--clear-groups", "--"});
        }
        ChildProcess child(command);
        const std::optional<int> code = child.Wait(std::chrono::seconds(90));
        if (code == 0) {
            return {};
        }
        return "exit " + (code ? std::to_string(*code) : std::string("(still running)")) + ": " + child.Stdout() +
               child.Stderr();
    }

    // A port nothing listens on now, as the kernel chose it.
    static std::uint16_t FreePort()
    {
        const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (probe < 0 || ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            if (probe >= 0) {
                ::close(probe);
            }
            throw std::runtime_error("no free port for PostgreSQL");
        }
        ::close(probe);
        return ntohs(address.sin_port);
    }

    std::filesystem::path _folder;
    std::uint16_t _port = 0;
    bool _running = false;
};

} // namespace Tazmerin::Testing
