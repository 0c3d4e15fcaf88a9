/*
 * Fills one row of the win screen's player list. SetView writes name, place, score and avatar,
 * SetWordAndOwner the longest word and the row's tint, and neither needs the other to have run
 * first. A widget whose weak reference gives null is skipped, so the rest of the row is still
 * filled.
 */
#include "match/win_screen_player_view.h"

#include <string>
#include <utility>

#include "engine/core/node.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "session/localization/language.h"

using namespace Tazmerin::Engine;

void WinScreenPlayerView::SetView(std::string_view name, int order, int score, std::shared_ptr<Sprite> playerIcon)
{
    if (Text* label = _playerNameText.Get()) {
        label->SetText(name);
    }
    // A place outside the configured badges shows its number instead of a badge.
    const bool hasBadge = order >= 0 && static_cast<std::size_t>(order) < _highScorePlaceSprites.size() &&
                          _highScorePlaceSprites[static_cast<std::size_t>(order)] != nullptr;
    if (Image* badge = _highScoreplaceIcon.Get()) {
        badge->GetNode().SetActive(hasBadge);
        badge->SetSprite(hasBadge ? _highScorePlaceSprites[static_cast<std::size_t>(order)] : nullptr);
    }
    // Number and badge are switched oppositely. With three sprites, order 2 shows the third badge,
    // while order 3 hides the badge and shows "4.".
    if (Text* place = PlaceText.Get()) {
        place->GetNode().SetActive(!hasBadge);
        place->SetText(std::to_string(order + 1) + ".");
    }
    if (Text* caption = _playerScoreTitleText.Get()) {
        caption->SetText(Language::Get("SCORE"));
    }
    if (Text* value = _playerScoreValueText.Get()) {
        value->SetText(std::to_string(score));
    }
    if (Image* icon = _playerIcon.Get()) {
        // The null test has to come before the move, which may leave playerIcon empty.
        icon->GetNode().SetActive(playerIcon != nullptr);
        icon->SetSprite(std::move(playerIcon));
    }
}

void WinScreenPlayerView::SetWordAndOwner(std::string_view longestWord, bool own)
{
    _own = own;
    if (Text* word = _longestWordText.Get()) {
        word->SetText(longestWord);
    }
    if (Image* ground = Ground.Get()) {
        ground->SetColor(own ? OwnColor : OtherColor);
    }
}
