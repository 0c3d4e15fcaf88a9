#include "server/accounts/account_resources.h"

#include "server/accounts/hash_workers.h"
#include "server/accounts/pepper.h"

namespace Tazmerin::Server {

namespace {

std::unique_ptr<HashWorkers> WorkersFor(const ServerSettings& settings)
{
    if (settings.HashWorkerProgram.empty()) {
        return nullptr;
    }
    return std::make_unique<HashWorkers>(settings.HashWorkerProgram, settings.HashThreads);
}

} // namespace

AccountResources::AccountResources(const ServerSettings& settings, ServerLog& log)
    : Store(settings.DatabasePath), Catalog(AvatarCatalog::Load(settings.AssetsDirectory)),
      Hasher(LoadPepper(settings.PepperFile, settings.DatabasePath, Store.AccountCount() > 0, log), WorkersFor(settings),
             settings.PasswordHashCosts)
{
    log.Info("accounts in " + ServerLog::Printable(settings.DatabasePath) + " (" + std::to_string(Store.AccountCount()) +
             ")");
}

} // namespace Tazmerin::Server
