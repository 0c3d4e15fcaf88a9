/*
 * Keeps the player's settings and secrets behind static accessors and awards emeralds, coins,
 * crowns and experience to the session's profile. Accessors look up the current store on each
 * call, so a store put in by Configure serves the very next read. Plain settings go through the
 * preferences store and are saved at once. Secrets live in the credential store, and a copy found
 * in the preferences moves there when first read. Awards change the profile first and then raise
 * their event, so listeners see the new total.
 */
#include "session/user_data.h"

#include <algorithm>
#include <utility>

#include "engine/services/guid.h"
#include "engine/services/log.h"
#include "engine/services/random.h"
#include "session/event_bus.h"

namespace {

using Tazmerin::Engine::CredentialStore;
using Tazmerin::Engine::Log;
using Tazmerin::Engine::MemoryCredentialStore;

// The same key names a secret in both stores, which is how ReadSecret finds a preferences copy to
// move. A renamed key would leave secrets already stored unfound.
constexpr std::string_view kPasswordKey = "Password";
constexpr std::string_view kDevicePasswordKey = "DevicePassword";
constexpr int kRandomPasswordMin = 10000;
constexpr int kRandomPasswordEnd = 99999; // exclusive: the largest drawn is 99998
constexpr std::size_t kDevicePasswordLength = 16;

struct Stores {
    std::shared_ptr<Tazmerin::Engine::Preferences> Settings;
    std::shared_ptr<CredentialStore> Secrets;
    std::string CultureName;
};

// The bare slots, possibly still empty. Configure fills them through here, since going through
// State() would first put in the memory stores and log the error.
Stores& Storage()
{
    static Stores stores;
    return stores;
}

// The slots with both stores guaranteed. The fallback fills them, so the error is logged on the
// first use only, and settings written before Configure stay behind in the memory stores it
// replaces.
Stores& State()
{
    Stores& stores = Storage();
    if (!stores.Settings || !stores.Secrets) {
        Log::Error("User settings were used before their stores were set: they are kept in memory only");
        // An empty path: never read from, never saved to.
        stores.Settings = std::make_shared<Tazmerin::Engine::Preferences>(std::filesystem::path());
        stores.Secrets = std::make_shared<MemoryCredentialStore>();
    }
    return stores;
}

Tazmerin::Engine::Preferences& Settings() { return *State().Settings; }
CredentialStore& Secrets() { return *State().Secrets; }

Tazmerin::Engine::Random& PasswordRandom()
{
    static Tazmerin::Engine::Random random;
    return random;
}

} // namespace

void UserData::Configure(std::shared_ptr<Tazmerin::Engine::Preferences> preferences,
                         std::shared_ptr<Tazmerin::Engine::CredentialStore> credentials, std::string cultureName)
{
    // Both stores are checked before either is replaced, so a refused call leaves the earlier pair
    // and culture name in use.
    if (!preferences || !credentials) {
        Log::Error("User settings need both a preferences store and a credential store");
        return;
    }
    Stores& stores = Storage();
    stores.Settings = std::move(preferences);
    stores.Secrets = std::move(credentials);
    stores.CultureName = std::move(cultureName);
}

void UserData::Reset()
{
    Configure(std::make_shared<Tazmerin::Engine::Preferences>(std::filesystem::path()),
              std::make_shared<MemoryCredentialStore>(), {});
    // Assigned in place, so references to the profile stay valid. The room, match code and player
    // id of the session state are left as they are, unlike in SessionState::Reset.
    User() = PlayerData{};
    LoggedIn = false;
    LogOut = false;
}

// The reference is for immediate use: Configure and Reset drop this class's share of the store,
// which may be the last one.
Tazmerin::Engine::Preferences& UserData::Preferences() { return Settings(); }

std::uint8_t UserData::ReadByte(std::string_view key, std::uint8_t defaultValue)
{
    if (!Settings().HasKey(key)) {
        return defaultValue;
    }
    // Keeps the low 8 bits, so a stored 257 reads as 1 and -1 as 255.
    return static_cast<std::uint8_t>(Settings().GetInt(key, defaultValue) & 0xFF);
}

void UserData::WriteInt(std::string_view key, int value)
{
    Settings().SetInt(key, value);
    Persist();
}

void UserData::Persist()
{
    // The in-memory store of an unconfigured run has no file to write.
    if (!Settings().File().empty()) {
        Settings().Save();
    }
}

std::uint8_t UserData::CultureDefaultLanguage()
{
    // With no culture name, as after Reset, the default is 0.
    return State().CultureName.find("tr") != std::string::npos ? 1 : 0;
}

std::uint8_t UserData::UILanguage() { return ReadByte("UILanguage", CultureDefaultLanguage()); }
void UserData::SetUILanguage(std::uint8_t value) { WriteInt("UILanguage", value); }
std::uint8_t UserData::GameLanguage() { return ReadByte("GameLanguage", CultureDefaultLanguage()); }
void UserData::SetGameLanguage(std::uint8_t value) { WriteInt("GameLanguage", value); }
std::uint8_t UserData::GameMode() { return ReadByte("GameMode", 0); }
void UserData::SetGameMode(std::uint8_t value) { WriteInt("GameMode", value); }
std::uint8_t UserData::GameSpeed() { return ReadByte("GameSpeed", 1); }
void UserData::SetGameSpeed(std::uint8_t value) { WriteInt("GameSpeed", value); }

bool UserData::GamePrivate() { return ReadByte("GamePrivate", 0) == 1; }
void UserData::SetGamePrivate(bool value) { WriteInt("GamePrivate", value ? 1 : 0); }
bool UserData::IsLobbyPrivate() { return Settings().GetInt("IsLobbyPrivate", 0) == 1; }
void UserData::SetIsLobbyPrivate(bool value) { WriteInt("IsLobbyPrivate", value ? 1 : 0); }

float UserData::SFXVolume() { return Settings().GetFloat("SFXVolume", 0.5f); }
void UserData::SetSFXVolume(float value)
{
    Settings().SetFloat("SFXVolume", value);
    Persist();
}
float UserData::BombTickingVolume() { return Settings().GetFloat("BombTickingVolume", 0.25f); }
void UserData::SetBombTickingVolume(float value)
{
    Settings().SetFloat("BombTickingVolume", value);
    Persist();
}

bool UserData::Fullscreen() { return Settings().GetInt("Fullscreen", 0) == 1; }
void UserData::SetFullscreen(bool value) { WriteInt("Fullscreen", value ? 1 : 0); }

namespace {

// Clamps first, then rounds to the nearest step, halves upward: 84 gives (4 + 5) / 10 = 0 steps,
// so 80; 85 gives 10 / 10 = 1 step, so 90; 300 is clamped to 150 and stays there.
int NearestUIScale(long long percent)
{
    const long long clamped = std::clamp<long long>(percent, UserData::kMinUIScale, UserData::kMaxUIScale);
    const long long steps = (clamped - UserData::kMinUIScale + UserData::kUIScaleStep / 2) / UserData::kUIScaleStep;
    return static_cast<int>(UserData::kMinUIScale + steps * UserData::kUIScaleStep);
}

} // namespace

int UserData::UIScale() { return NearestUIScale(Settings().GetInt("UIScale", 100)); }
void UserData::SetUIScale(int percent) { WriteInt("UIScale", NearestUIScale(percent)); }

std::string UserData::Username() { return Settings().GetString("Username", ""); }
void UserData::SetUsername(std::string_view value)
{
    Settings().SetString("Username", value);
    Persist();
}

std::optional<std::string> UserData::ReadSecret(std::string_view key)
{
    if (auto secret = Secrets().Get(key)) {
        return secret;
    }
    // Asks for the key, not for a non-empty value, so a secret stored as empty text still counts
    // as present.
    if (!Settings().HasKey(key)) {
        return std::nullopt;
    }
    // An older installation kept this secret in the plain preferences: move it. The plain copy
    // goes only once the protected store holds it, so a failing store loses nothing.
    std::string secret = Settings().GetString(key, "");
    if (Secrets().Set(key, secret)) {
        Settings().DeleteKey(key);
        Persist();
        Log::Info("Moved '" + std::string(key) + "' from the preferences to the " + std::string(Secrets().Kind()));
    }
    // Returned even when the move failed; the copy is then still in the preferences, and the next
    // read tries again.
    return secret;
}

void UserData::WriteSecret(std::string_view key, std::string_view value)
{
    if (!Secrets().Set(key, value)) {
        return;
    }
    // A leftover copy would be outdated, and ReadSecret would bring it back if the credential
    // store ever lost its entry.
    if (Settings().HasKey(key)) {
        Settings().DeleteKey(key);
        Persist();
    }
}

std::string UserData::Password()
{
    if (auto stored = ReadSecret(kPasswordKey)) {
        return *std::move(stored);
    }
    return std::to_string(PasswordRandom().Range(kRandomPasswordMin, kRandomPasswordEnd));
}

void UserData::SetPassword(std::string_view value) { WriteSecret(kPasswordKey, value); }
bool UserData::HasPassword() { return ReadSecret(kPasswordKey).has_value(); }

std::string UserData::DevicePassword()
{
    if (auto password = ReadSecret(kPasswordKey)) {
        // A missing device password also differs from the account password, so this covers the
        // first copy as well as a changed password, and skips the write when they match.
        if (ReadSecret(kDevicePasswordKey) != password) {
            WriteSecret(kDevicePasswordKey, *password);
        }
        return *std::move(password);
    }
    if (auto stored = ReadSecret(kDevicePasswordKey)) {
        return *std::move(stored);
    }
    std::string created = Tazmerin::Engine::NewGuid().substr(0, kDevicePasswordLength);
    WriteSecret(kDevicePasswordKey, created);
    return created;
}

// Looks at the device key alone: a stored account password counts here only after DevicePassword()
// has copied it.
bool UserData::HasDevicePassword() { return ReadSecret(kDevicePasswordKey).has_value(); }

// Belongs to the session in use at the time of the call; a reference kept while a
// SessionState::InUse guard begins or ends still points at the earlier session's profile.
PlayerData& UserData::User() { return SessionState::Current().Profile; }

// The event carries the new total, not the amount given.
void UserData::GiveEmerald(int value)
{
    User().EmeraldCount += value;
    EventBus::OnEmeraldChanged.Raise(User().EmeraldCount);
}

// Coins are held in the profile's TotalLetters.
void UserData::GiveCoin(int value)
{
    User().TotalLetters += value;
    EventBus::OnCoinChanged.Raise(User().TotalLetters);
}

void UserData::GiveCrown()
{
    User().CrownCount += 1;
    EventBus::OnCrownCountChanged.Raise(User().CrownCount);
}

void UserData::GiveExperience(float xp)
{
    // Written as a negated comparison so that NaN is turned away too; it would otherwise spoil the
    // sum for good.
    if (!(xp > 0.0f)) {
        return;
    }
    const int levelBefore = User().Level();
    User().Experience += xp;
    EventBus::OnExperienceChanged.Raise(User().Experience);
    // Compares the levels before and after the whole award, so a jump from level 3 to 5 raises one
    // event, with 5.
    if (User().Level() != levelBefore) {
        EventBus::OnLevelChanged.Raise(User().Level());
    }
}
