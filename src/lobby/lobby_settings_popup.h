// The host's room settings dialog: the word language, the game mode (typed game only) with its
// description, and the speed. OK reports the choices as one record (the room's privacy passed
// through unchanged); Cancel and Escape report nothing. Storing and sending are the room
// screen's work.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/weak.h"
#include "ui/popups/popup.h"

class PopupText;
class PopupToggle;
class PopupToggleGroup;

namespace Tazmerin::Engine {
class Node;
}

struct LobbySettingChanges {
    std::uint8_t Language = 0;
    std::uint8_t GameMode = 0;
    std::uint8_t Speed = 0;
    bool IsPrivate = false;
};

class LobbySettingsPopup final : public IPopup {
public:
    LobbySettingsPopup(std::uint8_t language, std::uint8_t gameMode, std::uint8_t selectedSpeed);

    std::function<void(const LobbySettingChanges&)> OnSubmit;

    void Initialize(IPopupManager& popupManager, Tazmerin::Engine::Node& content) override;
    void Cleanup() override { _toggleHandlers.Clear(); }
    void Update() override;

    void RefreshGameModInfo(bool val);
    void Submit();
    void Cancel();

    int SelectedGameMode() const { return selectedGameMode; }
    // The controls, for tests and scripts: the language toggles in table order, the three mode
    // toggles (empty for the letter wheel) and the three speed toggles.
    const std::vector<Tazmerin::Engine::Weak<PopupToggle>>& LanguageToggles() const { return _languageToggles; }
    std::vector<PopupToggle*> ModeToggles() const;
    const std::vector<Tazmerin::Engine::Weak<PopupToggle>>& SpeedToggles() const { return _speedToggles; }
    PopupText* GameModInfo() const { return gameModInfo.Get(); }

private:
    // The mode the toggles show: 0, 1 or 2 for the one that is on, 3 for none.
    int ModeFromToggles() const;
    static bool IsOn(const PopupToggle* toggle);
    bool IsTypedGame() const;

    std::uint8_t selectedLanguage;
    int selectedGameMode;
    int selectedSpeed;
    IPopupManager* manager = nullptr;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Node> _content;
    Tazmerin::Engine::Weak<PopupText> gameModInfo;
    Tazmerin::Engine::Weak<PopupToggle> gameMode1;
    Tazmerin::Engine::Weak<PopupToggle> gameMode2;
    Tazmerin::Engine::Weak<PopupToggle> gameMode3;
    Tazmerin::Engine::Weak<PopupToggleGroup> _languageGroup;
    std::vector<Tazmerin::Engine::Weak<PopupToggle>> _languageToggles;
    std::vector<Tazmerin::Engine::Weak<PopupToggle>> _speedToggles;
    Tazmerin::Engine::SubscriptionSet _toggleHandlers;
};
