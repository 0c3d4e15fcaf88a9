/*
 * Ties a database to the pepper its password hashes were made with.
 * RefuseEmptyDatabaseBesideOldPepper looks only at the settings, the environment and the file
 * system; it has to run before LoadPepper, whose newly generated file would otherwise count as an
 * old pepper. CheckPepperMatchesDatabase comes later, with the store open and the pepper loaded,
 * and compares the value from PepperCheckValue with the recorded one.
 */
#include "server/accounts/pepper_check.h"

#include <sodium.h>

#include <filesystem>
#include <string_view>

#include "server/accounts/pepper.h"

namespace Tazmerin::Server {

namespace {

// Must stay the same byte for byte: another label gives another check value for the same pepper,
// and databases with a recorded value would be refused.
constexpr std::string_view kCheckLabel = "tazmerin password pepper check 1";
constexpr const char* kCheckName = "pepper_check";

} // namespace

std::string PepperCheckValue(const std::vector<unsigned char>& pepper)
{
    unsigned char mac[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(&state, pepper.data(), pepper.size());
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(kCheckLabel.data()),
                                  kCheckLabel.size());
    crypto_auth_hmacsha256_final(&state, mac);
    char hex[sizeof mac * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, mac, sizeof mac);
    return hex;
}

void RefuseEmptyDatabaseBesideOldPepper(const ServerSettings& settings, ServerLog& log)
{
    std::error_code error;
    const std::string& database = settings.DatabasePath;
    // A missing file passes, as on a first start. The size is asked only of a regular file, and a
    // file whose size cannot be read is let through here.
    if (!std::filesystem::is_regular_file(database, error) || std::filesystem::file_size(database, error) != 0 ||
        error || !PepperExists(settings.PepperFile, database)) {
        return;
    }
    const std::string pepper = PepperSourceName(settings.PepperFile, database);
    if (settings.FreshDatabase) {
        log.Error("the account database " + ServerLog::Printable(database) + " is empty although the password pepper " +
                  ServerLog::Printable(pepper) + " exists; starting afresh as asked (--fresh-database)");
        return;
    }
    throw PepperError("the account database " + database + " is empty (0 bytes) although the password pepper " + pepper +
                      " exists: the accounts it belongs to may be lost; restore the database, or start with "
                      "--fresh-database to begin with no accounts");
}

void CheckPepperMatchesDatabase(AccountStore& store, const std::vector<unsigned char>& pepper,
                                const ServerSettings& settings, ServerLog& log)
{
    const std::string value = PepperCheckValue(pepper);
    const std::optional<std::string> stored = store.StartupCheck(kCheckName);
    // With nothing recorded there is nothing to compare, so the pepper in use is taken as the
    // right one and later starts are held to it.
    if (!stored) {
        store.SetStartupCheck(kCheckName, value);
        log.Info("recorded the password pepper's check value in " + ServerLog::Printable(settings.DatabasePath));
        return;
    }
    // The recorded value is left as it is, so a start with the right pepper still succeeds
    // afterwards.
    if (*stored != value) {
        throw PepperError("the password pepper " + PepperSourceName(settings.PepperFile, settings.DatabasePath) +
                          " is not the one the accounts in " + settings.DatabasePath +
                          " were made with (their check values differ): no password could be checked; start with "
                          "the pepper that belongs to this database");
    }
}

} // namespace Tazmerin::Server
