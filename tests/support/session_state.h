// A clean session layer for one test: the event hub, the texts, the current room, the player's
// id and the stored settings start empty, and the stored settings live in a preferences file of
// a temporary directory with secrets in memory. Everything is put back at the end.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/services/credential_store.h"
#include "engine/services/preferences.h"
#include "session/event_bus.h"
#include "session/game_setup.h"
#include "session/localization/language.h"
#include "session/matchmaking_service.h"
#include "session/session_state.h"
#include "session/user_data.h"
#include "support/temp_dir.h"

namespace Tazmerin::Testing {

inline void ResetSessionStatics()
{
    UserData::Reset();
    EventBus::Reset();
    Language::Reset();
    SessionState::Current().Reset();
}

// Resets the statics of a layer with `Reset` before and after each test, and gives the test
// fresh stores in its own folder.
template <void (*Reset)()>
class FreshStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Reset();
        UseStores("en-US");
    }
    void TearDown() override { Reset(); }

    // Fresh stores under the temporary directory, as a run on a machine with this culture sees them.
    void UseStores(std::string cultureName)
    {
        preferences = std::make_shared<Engine::Preferences>(PreferencesFile());
        credentials = std::make_shared<Engine::MemoryCredentialStore>();
        UserData::Configure(preferences, credentials, std::move(cultureName));
    }

    std::filesystem::path PreferencesFile() const { return directory / "preferences.json"; }

    Tazmerin::Testing::TempDir directory;
    std::shared_ptr<Engine::Preferences> preferences;
    std::shared_ptr<Engine::MemoryCredentialStore> credentials;
};

class SessionStateTest : public FreshStateTest<&ResetSessionStatics> {};

} // namespace Tazmerin::Testing
