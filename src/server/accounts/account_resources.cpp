#include "server/accounts/account_resources.h"

#include "server/accounts/pepper.h"

namespace Tazmerin::Server {

AccountResources::AccountResources(const ServerSettings& settings, ServerLog& log)
    : Store(settings.DatabasePath), Catalog(AvatarCatalog::Load(settings.AssetsDirectory)),
      Hasher(LoadPepper(settings.PepperFile, settings.DatabasePath, Store.AccountCount() > 0, log))
{
    log.Info("accounts in " + ServerLog::Printable(settings.DatabasePath) + " (" + std::to_string(Store.AccountCount()) +
             ")");
}

} // namespace Tazmerin::Server
