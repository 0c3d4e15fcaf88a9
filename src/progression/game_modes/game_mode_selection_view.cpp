/*
 * Fills the game-mode panel and reports the choice. On start the panel connects its close control
 * and builds one card per entry of the overlay's catalogue; a card's select control raises
 * OnGameModeSelected with the card's index. The panel's own state is little more than weak
 * references to the cards. The close control and Escape both end in OnClose, which destroys the
 * panel's node.
 */
#include "progression/game_modes/game_mode_selection_view.h"

#include <string>

#include "engine/core/application.h"
#include "engine/core/node.h"
#include "engine/services/log.h"
#include "engine/ui/button.h"
#include "session/localization/language.h"
#include "ui/overlay/canvas_utilities.h"
#include "ui/popups/popup_manager.h"

using namespace Tazmerin::Engine;

void GameModeSelectionView::Awake() { RequireBound(_parts.has_value(), "GameModeSelectionView"); }

void GameModeSelectionView::Start()
{
    // Connected before MakeCards, which can return early, so that a panel without cards can still
    // be closed.
    _close = _parts->CloseButton->OnClick.Subscribe([this] { OnClose(); });
    MakeCards();
}

void GameModeSelectionView::OnClose() { Destroy(GetNode()); }

void GameModeSelectionView::Update()
{
    if (App().Input().KeyDown(Tazmerin::Engine::Key::Escape) && !PopupManager::Active()) {
        OnClose();
    }
}

// Skips cards that are already gone, so the result can be shorter than the catalogue.
std::vector<GameModeView*> GameModeSelectionView::Cards() const
{
    std::vector<GameModeView*> cards;
    for (const auto& card : _cards) {
        if (GameModeView* view = card.Get()) {
            cards.push_back(view);
        }
    }
    return cards;
}

void GameModeSelectionView::MakeCards()
{
    const CanvasUtilities* overlay = CanvasUtilities::Instance();
    if (overlay == nullptr || overlay->GameModes.empty()) {
        Log::Error(overlay == nullptr ? "The game-mode selection has no overlay to read the game modes from"
                                      : "The game-mode catalogue is empty; the selection shows no cards");
        return;
    }
    // The index is the game type the server is asked for.
    for (std::size_t i = 0; i < overlay->GameModes.size(); ++i) {
        GameModeView* card = _parts->GameViewTemplate.Instantiate(*_parts->ViewContent);
        if (card == nullptr) {
            return;
        }
        const GameModeData& mode = overlay->GameModes[i];
        const int index = static_cast<int>(i);
        card->GetNode().SetName("GameModeView " + std::to_string(index));
        // With three modes, cards 0, 1 and 2 are made, and 1 and 2 carry the new marker.
        card->Initialize(Language::Get(mode.Name), Language::Get(mode.Description), mode.Image, index != 0,
                         [this, index] { OnGameModeSelected.Raise(index); });
        _cards.emplace_back(card);
    }
}
