#include "signin/offline_scene_controller.h"

#include "session/localization/language.h"
#include "session/user_data.h"
#include "ui/overlay/canvas_utilities.h"

namespace Tovik::Tazmerin {

void OfflineSceneController::Start()
{
    // The dropped connection ended the sign-in; "Menu" signs in again with the stored account.
    UserData::LoggedIn = false;
    CanvasUtilities::Toggle(true, Language::Get("CONNECTING"));
    Connect();
}

void OfflineSceneController::Connect() { ConnectAgain(); }

std::string OfflineSceneController::RetryQuestion() const { return Language::Get("CANT_CONNECT_TO_SERVER"); }

} // namespace Tovik::Tazmerin
