// The client's online services: an anonymous identity for this installation, a random id made
// on the first sign-in and kept in the preferences, so that later runs are the same user.
#pragma once

#include <string>
#include <string_view>

#include "engine/services/preferences.h"

class OnlineServices {
public:
    static constexpr std::string_view kInstallationIdKey = "InstallationId";

    explicit OnlineServices(Tazmerin::Engine::Preferences& preferences);

    // Reads the identity that an earlier run kept, if any.
    void Initialize();
    bool IsSignedIn() const { return !_installationId.empty(); }
    // Makes and keeps a new installation id when none is signed in.
    void SignInAnonymously();
    // Empty until signed in.
    const std::string& InstallationId() const { return _installationId; }

private:
    Tazmerin::Engine::Preferences& _preferences;
    std::string _installationId;
};
