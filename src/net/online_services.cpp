/*
 * Keeps one random id in the preferences as the user's identity. Initialize has to run before
 * SignInAnonymously, which otherwise sees no id and replaces the stored one.
 */
#include "net/online_services.h"


#include "engine/services/guid.h"
#include "engine/services/log.h"

namespace {

// The canonical form NewGuid writes: 8-4-4-4-12 lower-case hexadecimal digits.
bool IsInstallationId(std::string_view text)
{
    if (text.size() != 36) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Places 8, 13, 18 and 23 must hold hyphens and the other 32 lower-case hexadecimal
        // digits, so an id in capitals is refused.
        const bool hyphenPlace = i == 8 || i == 13 || i == 18 || i == 23;
        const char c = text[i];
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
        if (hyphenPlace ? c != '-' : !hex) {
            return false;
        }
    }
    return true;
}

} // namespace

OnlineServices::OnlineServices(Tazmerin::Engine::Preferences& preferences) : _preferences(preferences) {}

void OnlineServices::Initialize()
{
    const std::string stored = _preferences.GetString(kInstallationIdKey, "");
    // A malformed id leaves the member empty, so the next SignInAnonymously writes over it.
    if (IsInstallationId(stored)) {
        _installationId = stored;
    } else if (!stored.empty()) {
        Tazmerin::Engine::Log::Error("The stored installation id is malformed; a new one will be made");
    }
}

void OnlineServices::SignInAnonymously()
{
    if (IsSignedIn()) {
        return;
    }
    _installationId = Tazmerin::Engine::NewGuid();
    _preferences.SetString(kInstallationIdKey, _installationId);
    _preferences.Save();
    Tazmerin::Engine::Log::Info("Signed in anonymously as a new installation");
}
