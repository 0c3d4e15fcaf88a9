/*
 * Builds the room settings dialog and turns its toggles back into a LobbySettingChanges record.
 * Initialize lays out the languages, the modes (typed game only), the speeds and the buttons,
 * marks the values given to the constructor, and only then listens to the mode toggles. From then
 * on the toggles hold the choice: RefreshGameModInfo and Submit read them again instead of
 * tracking clicks. Which game it is comes from MatchmakingService::CurrentRoom, asked anew at each
 * step. Submit and Cancel both end by asking the popup manager to hide the dialog, and Update
 * routes the cancel key to Cancel.
 */
#include "lobby/lobby_settings_popup.h"

#include <array>
#include <charconv>
#include <string>
#include <string_view>

#include "engine/core/application.h"
#include "engine/core/node.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"
#include "session/matchmaking_service.h"
#include "session/localization/language.h"
#include "ui/popups/popup_elements.h"
#include "ui/popups/popup_keys.h"

namespace Engine = Tazmerin::Engine;
using Engine::TextAnchor;

namespace {

// The position of a name is the mode number that ModeFromToggles returns for its toggle.
constexpr std::array<std::string_view, 3> kModeNames{"GAMEMODE_RANDOM", "GAMEMODE_CONTINUOUS", "GAMEMODE_LENGTH_LIMITED"};
// Indexed by the mode number, with one entry more than the names: the fourth describes mode 3,
// where no toggle is on.
constexpr std::array<std::string_view, 4> kModeInfos{"MODINFO_NORMAL", "MODINFO_CONTINUOUS", "MODINFO_COUNT", "MODINFO_IMAGES"};
// The position is the speed value that Submit reports, so reordering these changes what is sent.
constexpr std::array<std::string_view, 3> kSpeedNames{"SLOW", "NORMAL", "FAST"};
constexpr std::size_t kLanguagesPerRow = 3;

PopupText* AddText(IPopupManager& manager, Engine::Node& content, std::string_view key, TextAnchor alignment)
{
    PopupText* text = manager.InstantiateElement<PopupText>(content);
    if (text != nullptr) {
        text->Initialize(Language::Get(key), alignment);
    }
    return text;
}

// A toggle labelled with the translation of `key`, joined to `group`, named `name`.
PopupToggle* AddToggle(IPopupManager& manager, PopupToggleGroup& group, std::string_view key, std::string name)
{
    // The toggle goes under the group's content node, not under the group itself. A missing node
    // or a failed element gives null, which callers store or pass on to ControlOf.
    Engine::Node* row = group.Content.Get();
    PopupToggle* toggle = row != nullptr ? manager.InstantiateElement<PopupToggle>(*row) : nullptr;
    if (toggle == nullptr) {
        return nullptr;
    }
    // The name is more than a label for language toggles: Submit parses the language id back out
    // of it.
    toggle->GetNode().SetName(std::move(name));
    if (Engine::Text* label = toggle->Text.Get()) {
        label->SetText(Language::Get(key));
    }
    if (Engine::Toggle* control = toggle->Toggle.Get()) {
        control->SetGroup(group.ToggleGroup());
    }
    return toggle;
}

// Accepts null so that callers can pass a weak reference's Get() straight in; a toggle whose
// control is gone gives null too.
Engine::Toggle* ControlOf(const PopupToggle* toggle) { return toggle != nullptr ? toggle->Toggle.Get() : nullptr; }

} // namespace

// In the initializer list the selectedSpeed in brackets is the parameter, which hides the member
// of the same name. Mode and speed widen to int here, while the language stays a byte.
LobbySettingsPopup::LobbySettingsPopup(std::uint8_t language, std::uint8_t gameMode, std::uint8_t selectedSpeed)
    : selectedLanguage(language), selectedGameMode(gameMode), selectedSpeed(selectedSpeed)
{
}

// Without a current room the dialog behaves as for the typed game, so the mode section is shown.
// The local shared_ptr keeps the room alive while its type is read.
bool LobbySettingsPopup::IsTypedGame() const
{
    const std::shared_ptr<Lobby> room = MatchmakingService::CurrentRoom;
    return room == nullptr || room->GameType == 0;
}

bool LobbySettingsPopup::IsOn(const PopupToggle* toggle)
{
    const Engine::Toggle* control = ControlOf(toggle);
    return control != nullptr && control->IsOn();
}

void LobbySettingsPopup::Initialize(IPopupManager& popupManager, Engine::Node& content)
{
    manager = &popupManager;
    _content = content;
    AddText(popupManager, content, "WORDS", TextAnchor::MiddleCenter);

    _languageGroup = popupManager.InstantiateElement<PopupToggleGroup>(content);
    if (PopupToggleGroup* group = _languageGroup.Get()) {
        // Five names do not fit on one line: the last ones go on a second row of the same group.
        PopupToggleGroup* row = group;
        for (const GameLanguage& language : MatchmakingService::Languages()) {
            // The test is for equality, so it holds once, just before the fourth name: five
            // languages give rows of three and two.
            if (_languageToggles.size() == kLanguagesPerRow) {
                row = popupManager.InstantiateElement<PopupToggleGroup>(content);
                if (row == nullptr) {
                    break;
                }
            }
            PopupToggle* toggle = AddToggle(popupManager, *row, language.LocalizeName, std::to_string(language.Id));
            // AddToggle joined the toggle to its own row's group. Moving it to the first group
            // makes both rows one choice, and lets Submit find the active toggle by asking that
            // group alone.
            if (Engine::Toggle* control = ControlOf(toggle); control != nullptr && row != group) {
                control->SetGroup(group->ToggleGroup());
            }
            // Null toggles are stored as well, so that an index here stays the language's position
            // in the table.
            _languageToggles.emplace_back(toggle);
        }
        if (Engine::ToggleGroup* toggles = group->ToggleGroup()) {
            // The group must be able to stand with nothing chosen: all toggles are cleared first,
            // and a selectedLanguage past the end of the table turns none on.
            toggles->SetAllowSwitchOff(true);
            toggles->SetAllTogglesOff(true);
        }
        if (selectedLanguage < _languageToggles.size()) {
            if (Engine::Toggle* control = ControlOf(_languageToggles[selectedLanguage].Get())) {
                control->SetIsOnWithoutNotify(true);
            }
        }
    }

    if (IsTypedGame()) {
        AddText(popupManager, content, "GAMEMODE", TextAnchor::UpperLeft);
        if (PopupToggleGroup* modes = popupManager.InstantiateElement<PopupToggleGroup>(content)) {
            gameMode1 = AddToggle(popupManager, *modes, kModeNames[0], "GameMode1");
            gameMode2 = AddToggle(popupManager, *modes, kModeNames[1], "GameMode2");
            gameMode3 = AddToggle(popupManager, *modes, kModeNames[2], "GameMode3");
            if (Engine::ToggleGroup* toggles = modes->ToggleGroup()) {
                // A room in the mode without a toggle opens with none on.
                toggles->SetAllowSwitchOff(true);
            }
        }
        gameModInfo = popupManager.InstantiateElement<PopupText>(content);
        if (gameModInfo) {
            gameModInfo->GetNode().SetName("GameModInfo");
        }
        const std::array<PopupToggle*, 3> toggles{gameMode1.Get(), gameMode2.Get(), gameMode3.Get()};
        // Mode 3 has no toggle and would index past the array, so it is left out and the group
        // stays with none on.
        if (selectedGameMode >= 0 && selectedGameMode < 3) {
            if (Engine::Toggle* control = ControlOf(toggles[static_cast<std::size_t>(selectedGameMode)])) {
                control->SetIsOn(true);
            }
        }
        // Subscribed after the initial SetIsOn, so opening the dialog does not call the handler.
        // The handlers capture this; Cleanup drops them through _toggleHandlers.
        for (PopupToggle* toggle : toggles) {
            if (Engine::Toggle* control = ControlOf(toggle)) {
                _toggleHandlers += control->OnValueChanged.Subscribe([this](bool on) { RefreshGameModInfo(on); });
            }
        }
    }

    // Both games have a speed: its heading stands in the wheel game's popup too.
    AddText(popupManager, content, "GAMESPEED", TextAnchor::UpperLeft);
    if (PopupToggleGroup* speeds = popupManager.InstantiateElement<PopupToggleGroup>(content)) {
        // An entry is added for each speed even when its toggle is null, so the indexing below
        // holds for 0 to 2.
        for (std::size_t i = 0; i < kSpeedNames.size(); ++i) {
            _speedToggles.emplace_back(AddToggle(popupManager, *speeds, kSpeedNames[i], "Speed" + std::to_string(i)));
        }
        if (selectedSpeed >= 0 && selectedSpeed < 3) {
            if (Engine::Toggle* control = ControlOf(_speedToggles[static_cast<std::size_t>(selectedSpeed)].Get())) {
                control->SetIsOn(true);
            }
        }
    }

    // The first description is set by hand, because the initial choice was made before the
    // handlers were attached. For the letter wheel this returns at once.
    RefreshGameModInfo(false);

    PopupHorizontalLayout* row = popupManager.InstantiateElement<PopupHorizontalLayout>(content);
    if (Engine::Node* buttons = row != nullptr ? row->Content.Get() : nullptr) {
        if (PopupButton* ok = popupManager.InstantiateElement<PopupButton>(*buttons)) {
            ok->Initialize(Language::Get("POPUP_OK"), [this] { Submit(); });
            ok->GetNode().SetName("SubmitButton");
        }
        if (PopupButton* cancel = popupManager.InstantiateElement<PopupButton>(*buttons)) {
            cancel->Initialize(Language::Get("POPUP_CANCEL"), [this] { Cancel(); });
            cancel->GetNode().SetName("CancelButton");
        }
    }
}

std::vector<PopupToggle*> LobbySettingsPopup::ModeToggles() const
{
    std::vector<PopupToggle*> toggles;
    for (PopupToggle* toggle : {gameMode1.Get(), gameMode2.Get(), gameMode3.Get()}) {
        if (toggle != nullptr) {
            toggles.push_back(toggle);
        }
    }
    return toggles;
}

// Reads the controls directly, testing them in order. A missing toggle counts as off, so a dialog
// without mode toggles gives 3.
int LobbySettingsPopup::ModeFromToggles() const
{
    if (IsOn(gameMode1.Get())) {
        return 0;
    }
    if (IsOn(gameMode2.Get())) {
        return 1;
    }
    return IsOn(gameMode3.Get()) ? 2 : 3;
}

void LobbySettingsPopup::RefreshGameModInfo(bool /*val*/)
{
    if (!IsTypedGame()) {
        return;
    }
    // The mode is read from all three toggles rather than from the event's argument, which does
    // not say which toggle changed. The result is 0 to 3, matching the four entries of kModeInfos.
    selectedGameMode = ModeFromToggles();
    if (PopupText* info = gameModInfo.Get()) {
        info->Initialize(Language::Get(kModeInfos[static_cast<std::size_t>(selectedGameMode)]), TextAnchor::UpperLeft);
    }
}

void LobbySettingsPopup::Submit()
{
    // Collects the record from the controls, passes it to OnSubmit and then hides the dialog. The
    // letter wheel has no mode toggles and reports mode 0, where ModeFromToggles would give 3.
    LobbySettingChanges changes;
    changes.GameMode = IsTypedGame() ? static_cast<std::uint8_t>(ModeFromToggles()) : 0;
    // The language the dialog opened with stands unless an active toggle yields a valid id below.
    changes.Language = selectedLanguage;
    const PopupToggleGroup* group = _languageGroup.Get();
    const Engine::ToggleGroup* toggles = group != nullptr ? group->ToggleGroup() : nullptr;
    if (const Engine::Toggle* first = toggles != nullptr ? toggles->FirstActiveToggle() : nullptr) {
        const std::string& name = first->GetNode().Name();
        unsigned value = 0;
        const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), value);
        // The whole name must be a number that fits a byte: "4" gives 4, while "4x" fails the end
        // test and "300" the range test, and both keep the opening language.
        if (error == std::errc() && end == name.data() + name.size() && value <= 255) {
            changes.Language = static_cast<std::uint8_t>(value);
        }
    }
    // Slow gives 0 and normal 1; anything else, including no speed toggle on, gives 2.
    changes.Speed = IsOn(_speedToggles.size() > 0 ? _speedToggles[0].Get() : nullptr)   ? 0
                    : IsOn(_speedToggles.size() > 1 ? _speedToggles[1].Get() : nullptr) ? 1
                                                                                        : 2;
    const std::shared_ptr<Lobby> room = MatchmakingService::CurrentRoom;
    changes.IsPrivate = room != nullptr && room->IsPrivate;
    if (OnSubmit) {
        OnSubmit(changes);
    }
    // Hiding comes last, after the listener has the record, and no member is touched after it.
    if (manager != nullptr) {
        manager->Hide(*this);
    }
}

void LobbySettingsPopup::Cancel()
{
    if (manager != nullptr) {
        manager->Hide(*this);
    }
}

void LobbySettingsPopup::Update()
{
    // Input is reached through the content node's application, so once that node is gone the key
    // is no longer polled.
    const Engine::Node* content = _content.Get();
    if (content != nullptr && PopupKeys::Cancelled(content->App().Input())) {
        Cancel();
    }
}
