#include "server/accounts/account_resources.h"

#include <filesystem>
#include <stdexcept>

#include "server/accounts/database_address.h"
#include "server/accounts/hash_workers.h"
#include "server/accounts/pepper.h"
#include "server/accounts/pepper_check.h"
#include "server/accounts/postgres_account_store.h"
#include "server/accounts/sqlite_account_store.h"

namespace Tazmerin::Server {

namespace {

// The hash workers, or none when the settings name no program or it cannot start: then the
// hashing threads compute every hash (libargon2, slower), which the log says once.
std::unique_ptr<HashWorkers> WorkersFor(const ServerSettings& settings, ServerLog& log)
{
    if (settings.HashWorkerProgram.empty()) {
        return nullptr;
    }
    try {
        auto workers = std::make_unique<HashWorkers>(settings.HashWorkerProgram, settings.HashThreads);
        log.Info("password hashes computed by " + std::to_string(settings.HashThreads) + " hash worker processes of " +
                 ServerLog::Printable(settings.HashWorkerProgram));
        return workers;
    } catch (const std::runtime_error& error) {
        log.Error(ServerLog::Printable(error.what()) + "; the hashing threads compute password hashes themselves");
        return nullptr;
    }
}

// The store the `db` setting names: a PostgreSQL server by its address, else an SQLite file,
// once that file is known not to be an empty one beside an old pepper.
std::unique_ptr<AccountStore> OpenStore(const ServerSettings& settings, ServerLog& log)
{
    if (!IsPostgresAddress(settings.DatabasePath)) {
        RefuseEmptyDatabaseBesideOldPepper(settings, log);
        return std::make_unique<SqliteAccountStore>(settings.DatabasePath);
    }
    // The pepper, the server key and the awards journal still live on this machine: their folder
    // is made as the SQLite store makes its file's, private to the user.
    const std::filesystem::path folder = LocalDataFolder(settings.DatabasePath);
    std::error_code error;
    if (!std::filesystem::exists(folder, error)) {
        std::filesystem::create_directories(folder);
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
    }
    return std::make_unique<PostgresAccountStore>(
        PostgresPool::Options{.ConnectionString = AddressWithPassword(AddressWithTimeouts(settings.DatabasePath),
                                                                    DatabasePassword(settings)),
                              .Size = static_cast<std::size_t>(settings.DatabasePoolSize)},
        ServerLog::Printable(settings.DatabasePath));
}

std::vector<unsigned char> CheckedPepper(const ServerSettings& settings, AccountStore& store, ServerLog& log)
{
    std::vector<unsigned char> pepper =
        LoadPepper(settings.PepperFile, settings.DatabasePath, store.AccountCount() > 0, log);
    CheckPepperMatchesDatabase(store, pepper, settings, log);
    return pepper;
}

} // namespace

AccountResources::AccountResources(const ServerSettings& settings, ServerLog& log)
    : AccountResources(OpenStore(settings, log), settings, log)
{
}

AccountResources::AccountResources(std::unique_ptr<AccountStore> store, const ServerSettings& settings, ServerLog& log)
    : _store(std::move(store)), Store(*_store), Catalog(AvatarCatalog::Load(settings.AssetsDirectory)),
      Hasher(CheckedPepper(settings, Store, log), WorkersFor(settings, log), settings.PasswordHashCosts)
{
    log.Info("accounts in " + ServerLog::Printable(settings.DatabasePath) + " (" + std::to_string(Store.AccountCount()) +
             ")");
}

} // namespace Tazmerin::Server
