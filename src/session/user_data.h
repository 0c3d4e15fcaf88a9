// The user's settings that survive a restart (interface language, preferred room settings,
// volumes, the last account) over the preferences store and the protected credential store,
// and the in-memory profile (held by the session state) with the award operations that announce
// each change on EventBus.
// Every setting is read from its store on each access and written at once on each change.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/services/credential_store.h"
#include "engine/services/preferences.h"
#include "session/player_data.h"
#include "session/session_view.h"

class UserData {
public:
    UserData() = delete;

    // The stores and the system culture name, set once at start-up (tests set their own and
    // call Reset afterwards). Until then the settings live in memory only, and an error says so.
    static void Configure(std::shared_ptr<Tazmerin::Engine::Preferences> preferences,
                          std::shared_ptr<Tazmerin::Engine::CredentialStore> credentials, std::string cultureName);
    // Forgets the stores, clears the profile (the same object stays) and both flags.
    static void Reset();
    // The preferences store in use, for the services that keep their own keys in it.
    static Tazmerin::Engine::Preferences& Preferences();

    // Interface language: 0 English, 1 Turkish. Absent: 1 when the culture name contains "tr".
    static std::uint8_t UILanguage();
    static void SetUILanguage(std::uint8_t value);
    // Preferred room settings, used when this client creates a room or asks for a quick game.
    static std::uint8_t GameLanguage();
    static void SetGameLanguage(std::uint8_t value);
    static std::uint8_t GameMode();
    static void SetGameMode(std::uint8_t value);
    static std::uint8_t GameSpeed();
    static void SetGameSpeed(std::uint8_t value);
    // True when the low 8 bits of the stored integer are 1.
    static bool GamePrivate();
    static void SetGamePrivate(bool value);
    // True only when the stored integer is exactly 1.
    static bool IsLobbyPrivate();
    static void SetIsLobbyPrivate(bool value);
    static float SFXVolume();
    static void SetSFXVolume(float value);
    static float BombTickingVolume();
    static void SetBombTickingVolume(float value);
    static std::string Username();
    static void SetUsername(std::string_view value);
    // The window: fullscreen or not (key "Fullscreen", 1 or 0), and the size the game shows at
    // in a window, in percent of its 1280x720 canvas ("UIScale"; 80 to 150 in steps of 10, a
    // stored value out of range or between steps reads as the nearest allowed).
    static constexpr int kMinUIScale = 80;
    static constexpr int kMaxUIScale = 150;
    static constexpr int kUIScaleStep = 10;
    static bool Fullscreen();
    static void SetFullscreen(bool value);
    static int UIScale();
    static void SetUIScale(int percent);

    // The account password the user typed, from the protected store. Absent: a random number
    // from 10000 to 99998 as text, drawn anew on each read and not stored.
    static std::string Password();
    static void SetPassword(std::string_view value);
    // Whether a password is stored (in the protected store, or left by an older installation
    // in the plain preferences, which moves it).
    static bool HasPassword();

    // The device password: the stored account password when there is one (it is also kept as
    // the device password), else the stored device password, created on first use from a new
    // GUID's first 16 characters.
    static std::string DevicePassword();
    static bool HasDevicePassword();

    // The session's profile: the same object for the whole run.
    static PlayerData& User();
    // The session's sign-in flags: a sign-in succeeded on the current connection; the user
    // signed out or deleted the account in this run (no automatic sign-in).
    static constexpr SessionView<&SessionState::LoggedIn> LoggedIn{};
    static constexpr SessionView<&SessionState::LogOut> LogOut{};

    // Add to the profile and raise the matching EventBus event (even for 0).
    static void GiveEmerald(int value);
    static void GiveCoin(int value);
    static void GiveCrown();
    // Nothing for 0 or less; else raises OnExperienceChanged, then OnLevelChanged when the
    // level moved.
    static void GiveExperience(float xp);

private:
    static std::uint8_t ReadByte(std::string_view key, std::uint8_t defaultValue);
    static void WriteInt(std::string_view key, int value);
    static std::uint8_t CultureDefaultLanguage();
    static std::optional<std::string> ReadSecret(std::string_view key);
    static void WriteSecret(std::string_view key, std::string_view value);
    static void Persist();
};
