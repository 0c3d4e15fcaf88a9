// A clean client layer for one test: every static of the connection layer, the event hub, the
// texts and the room holders starts empty, and the stored settings live in a preferences file
// of a temporary directory with secrets in memory. Everything is put back at the end.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/services/credential_store.h"
#include "engine/services/preferences.h"
#include "net/network_room_event_listener.h"
#include "net/tazmerin_network_manager.h"
#include "session/event_bus.h"
#include "session/game_setup.h"
#include "session/localization/language.h"
#include "session/matchmaking_service.h"
#include "session/user_data.h"
#include "support/temp_dir.h"

namespace Tazmerin::Testing {

inline void ResetClientStatics()
{
    UserData::Reset();
    EventBus::Reset();
    Language::Reset();
    NetworkRoomEventListener::CurrentRoom.reset();
    MatchmakingService::CurrentRoom.reset();
    Tovik::Tazmerin::Session::GameSetup::LocalPlayerId = -1;
    TazmerinNetworkManager::OnConnectedToServer.Clear();
    TazmerinNetworkManager::OnDisconnectedFromServer.Clear();
}

class ClientStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetClientStatics();
        UseStores("en-US");
    }
    void TearDown() override { ResetClientStatics(); }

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

} // namespace Tazmerin::Testing
