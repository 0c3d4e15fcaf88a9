/*
 * Fills a room row from a record and keeps a copy, so a later click can raise that room's code on
 * the event shared by all rows.
 */
#include "lobby/lobby_view.h"

#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "lobby/lobby_manager.h"

void LobbyView::Awake()
{
    if (Tazmerin::Engine::Button* button = RowButton.Get()) {
        _click = button->OnClick.Subscribe([this] { Clicked(); });
    }
}

void LobbyView::UpdateDetails(const TazmerinServer::Common::LobbyInfo& room)
{
    // Stored before the labels, so Clicked reports the newest room even when a label is missing.
    Room = room;
    if (Tazmerin::Engine::Text* name = LobbyName.Get()) {
        name->SetText(room.Title);
    }
    if (Tazmerin::Engine::Text* count = LobbyPlayerCount.Get()) {
        count->SetText(std::to_string(room.PlayerCount) + "/8");
    }
    if (Tazmerin::Engine::Text* language = LanguageText.Get()) {
        language->SetText(LobbyManager::GetLanguageName(room.Language));
    }
    if (Tazmerin::Engine::Text* mode = Mode.Get()) {
        mode->SetText(LobbyManager::GetLobbyModeTitle(room.GameType, room.Mode));
    }
}

void LobbyView::Clicked() { LobbySelected.Raise(Room.Code); }
