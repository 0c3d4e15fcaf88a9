// The progression panels on the headless harness: the overlay with its new-avatar notice, the
// scene's popup manager, a place for the panel, the avatar catalogue, the text table, and a
// recording channel with the room event listener in place of the connection; the test plays
// the server by handing the listener answers.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/node.h"
#include "engine/services/resources.h"
#include "net/network_room_event_listener.h"
#include "progression/avatars/avatar_manager.h"
#include "progression/avatars/avatar_popup_templates.h"
#include "protocol/packet_codec.h"
#include "session/localization/language.h"
#include "support/recording_channel.h"
#include "ui/overlay/canvas_utilities.h"
#include "ui/popups/popup_manager.h"
#include "unit/audio/sound_fixture.h"

namespace Tazmerin::Testing {

class PanelTest : public SoundTest {
protected:
    void SetUp() override
    {
        SoundTest::SetUp();
        ASSERT_TRUE(Language::Initialize(Engine::Resources::DefaultRoot() / "localization" / "Localization.csv").empty());
        AvatarManager::Reset();
        AvatarManager::LoadAvatars();
        channel.Codec().RegisterRecord<TazmerinServer::Common::LeaderboardData>();
        harness.Build([this](Engine::Node& root) {
            root.AddChild("Overlay").AddComponent<CanvasUtilities>().NewAvatarUnlockedPopup = AvatarPopupTemplates::NewAvatarNotice();
            content = &root.AddChild("Content");
            content->Stretch();
            root.AddChild("PopupManager").AddComponent<PopupManager>();
        });
    }
    void TearDown() override
    {
        AvatarManager::Reset();
        SoundTest::TearDown();
    }

    // The server's answer, as the connection would hand it to the listener.
    template <class Response>
    void Answer(const Response& response)
    {
        TazmerinServer::Common::PacketCodec encoder;
        const std::vector<std::uint8_t> bytes = encoder.Encode(response);
        channel.Codec().Decode(bytes);
    }

    // Builds `made` under the content and wires it to the recording channel.
    template <class Panel, class Template>
    Panel& Open(const Template& made)
    {
        Panel* panel = nullptr;
        harness.Build([&](Engine::Node&) {
            panel = made.Instantiate(*content);
            panel->Channel = &channel;
            panel->Listener = &listener;
        });
        return *panel;
    }

    bool NoticeShown() { return harness.App().FindNode("NewAvatarUnlockedPopup") != nullptr; }

    RecordingChannel channel;
    NetworkRoomEventListener listener{channel};
    Engine::Node* content = nullptr;
};

} // namespace Tazmerin::Testing
