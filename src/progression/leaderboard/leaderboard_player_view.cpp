/*
 * Fills the labels and pictures of one leaderboard row from a ranking entry, skipping each part
 * whose weak reference is empty.
 */
#include "progression/leaderboard/leaderboard_player_view.h"

#include <string>

#include "engine/core/node.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "progression/avatars/avatar_manager.h"

using namespace Tazmerin::Engine;

void LeaderboardPlayerView::Show(const TazmerinServer::Common::LeaderboardData& entry, int place, std::shared_ptr<Sprite> medal)
{
    if (Text* coins = CoinCountLabel.Get()) {
        coins->SetText(std::to_string(entry.CoinCount));
    }
    if (Text* wins = WinCountLabel.Get()) {
        wins->SetText(std::to_string(entry.WinCount));
    }
    if (Text* name = DisplayNameLabel.Get()) {
        name->SetText(entry.DisplayName);
    }
    if (Image* avatar = AvatarImage.Get()) {
        auto sprite = AvatarManager::GetAvatar(entry.AvatarID);
        // An avatar this client lacks leaves the frame empty rather than showing a blank tile.
        avatar->GetNode().SetActive(sprite != nullptr);
        // Moved only after the null check above, since a moved-from shared_ptr is null and would
        // hide the avatar.
        avatar->SetSprite(std::move(sprite));
    }
    if (Text* text = PlaceText.Get()) {
        text->SetText(std::to_string(place));
    }
    if (Image* image = PlaceImage.Get()) {
        // Set both ways, so a row shown again with a medal gets its picture back. The test has to
        // come before the move below.
        image->GetNode().SetActive(medal != nullptr);
        image->SetSprite(std::move(medal));
    }
}
