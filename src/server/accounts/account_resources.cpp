#include "server/accounts/account_resources.h"

#include <stdexcept>

#include "server/accounts/hash_workers.h"
#include "server/accounts/pepper.h"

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

} // namespace

AccountResources::AccountResources(const ServerSettings& settings, ServerLog& log)
    : Store(settings.DatabasePath), Catalog(AvatarCatalog::Load(settings.AssetsDirectory)),
      Hasher(LoadPepper(settings.PepperFile, settings.DatabasePath, Store.AccountCount() > 0, log), WorkersFor(settings, log),
             settings.PasswordHashCosts)
{
    log.Info("accounts in " + ServerLog::Printable(settings.DatabasePath) + " (" + std::to_string(Store.AccountCount()) +
             ")");
}

} // namespace Tazmerin::Server
