#include "signin/game_setup.h"

#include "session/localization/language.h"
#include "ui/overlay/canvas_utilities.h"

namespace Tovik::Tazmerin::Initialization {

void GameSetup::Start()
{
    // The connection manager checks the network, fetches its configuration and connects by
    // itself, replacing this text with its own progress texts.
    CanvasUtilities::Toggle(true, Language::Get("CONNECTING"));
}

std::string GameSetup::TimeoutMessage() const { return Language::Get("CANT_CONNECT_TO_SERVER"); }

std::string GameSetup::RetryQuestion() const { return Language::Get("CANT_CONNECT_TO_SERVER_RETRY"); }

std::string GameSetup::UnreachableQuestion() const { return Language::Get("SERVER_UNREACHABLE_RETRY"); }

} // namespace Tovik::Tazmerin::Initialization
