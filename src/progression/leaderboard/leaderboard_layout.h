// The look of the leaderboard, apart from its behaviour: a dimmed backdrop, a centred card with
// the title and the back control, the first place on the left (a gold medal, the avatar in
// front of a turning light, the name, coins and wins), and the further places on the right as a
// scrolling list of rows under column headings. Node names, for tests and scripts:
// "LeaderboardController" (the root), "BackButton", "FirstPlace" with "FirstPlaceNameLabel",
// "FirstPlaceScoreLabel", "FirstPlaceWinCountLabel", "FirstPlaceAvatarImage" and
// "BackgroundEffect"; "EmptyText"; per row "LeaderboardPlayerView <place>" with "PlaceText",
// "PlaceImage", "AvatarImage", "DisplayNameLabel", "CoinCountLabel" and "WinCountLabel".
#pragma once

#include "engine/core/template.h"
#include "progression/leaderboard/leaderboard_controller.h"

namespace LeaderboardLayout {

// The whole panel, built full-screen under its parent; it asks for the ranking when it starts.
Tazmerin::Engine::Template<LeaderboardController> Panel();
// One row, as the panel's row template builds it.
Tazmerin::Engine::Template<LeaderboardPlayerView> Row();

} // namespace LeaderboardLayout
