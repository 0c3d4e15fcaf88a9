// A sealed message from the server altered on the way, with the real sign-in scenes: the client
// ends the connection as tampered with, tells the player so, and comes back by itself once the
// link is clean, with no click on the question that came meanwhile.
#include <gtest/gtest.h>

#include "engine/services/log.h"
#include "net/tazmerin_network_manager.h"
#include "net/transport/sealed_session.h"
#include "session/localization/language.h"
#include "support/client_state.h"
#include "support/running_server.h"
#include "support/shown_popups.h"
#include "support/signin_run.h"
#include "support/udp_relay.h"
#include "engine/ui/text.h"
#include "ui/overlay/canvas_utilities.h"
#include "ui/popups/notification_popup.h"
#include "ui/popups/question_popup.h"

namespace {

using namespace Tazmerin;

class TamperedConnection : public Testing::ClientStateTest {};

// Whether the overlay shows a notification with `text`.
bool NotificationShown(const std::string& text)
{
    for (const NotificationPopup* banner : CanvasUtilities::Instance()->GetNode().GetComponentsInChildren<NotificationPopup>()) {
        if (const Engine::Text* shown = banner->Text.Get(); shown != nullptr && shown->GetText() == text) {
            return true;
        }
    }
    return false;
}

TEST_F(TamperedConnection, EndsAsTamperedIsShownAndTheClientComesBackByItself)
{
    Testing::RunningServer server;
    Testing::UdpRelay relay(server.udpPort);
    relay.TamperWithFromServer(Net::kSealOverhead, 1); // the first sealed message after the hello
    SignInSceneServices services = Testing::ServicesFor(server, preferences.get(), nullptr);
    services.Settings.Connection.PORT = relay.Port();
    int tampered = 0;
    const auto reports = ClientSession::Current().OnTampered.Subscribe([&] { ++tampered; });
    bool asked = false;
    Engine::ScopedLogCapture log;
    Testing::SignInRun run(services);

    ASSERT_TRUE(run.RunUntil([&] {
        asked = asked || Testing::ShownPopup<QuestionPopup>() != nullptr;
        return tampered == 1;
    })) << log.Text();
    EXPECT_NE(log.Text().find("was tampered with"), std::string::npos) << log.Text();
    EXPECT_TRUE(NotificationShown(Language::Get("CONNECTION_TAMPERED")));
    ASSERT_TRUE(run.RunUntil([&] {
        asked = asked || Testing::ShownPopup<QuestionPopup>() != nullptr;
        return run.InMenu();
    })) << "the client did not come back by itself; log:\n" << log.Text();
    EXPECT_TRUE(asked) << "the question came, and closed by itself";
    EXPECT_EQ(Testing::ShownPopup<QuestionPopup>(), nullptr);
    EXPECT_EQ(tampered, 1);
    EXPECT_NE(Language::Get("CONNECTION_TAMPERED"), "CONNECTION_TAMPERED");
}

} // namespace
