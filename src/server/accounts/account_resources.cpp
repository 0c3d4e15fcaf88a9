#include "server/accounts/account_resources.h"

#include <stdexcept>

#include "server/accounts/hash_workers.h"
#include "server/accounts/pepper.h"
#include "server/accounts/pepper_check.h"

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

// The database's path, once the file is known not to be an empty one beside an old pepper.
const std::string& CheckedDatabasePath(const ServerSettings& settings, ServerLog& log)
{
    RefuseEmptyDatabaseBesideOldPepper(settings, log);
    return settings.DatabasePath;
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
    : Store(CheckedDatabasePath(settings, log)), Catalog(AvatarCatalog::Load(settings.AssetsDirectory)),
      Hasher(CheckedPepper(settings, Store, log), WorkersFor(settings, log), settings.PasswordHashCosts)
{
    log.Info("accounts in " + ServerLog::Printable(settings.DatabasePath) + " (" + std::to_string(Store.AccountCount()) +
             ")");
}

} // namespace Tazmerin::Server
