// The "Game" scene on the headless harness, with a recording channel in place of the connection:
// a room of players, server messages delivered through the room event listener as the codec
// would hand them over, recorded sounds, and what the win screen shows read back from its labels.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/sound_manager.h"
#include "engine/core/node.h"
#include "engine/headless/harness.h"
#include "engine/headless/recording_audio_device.h"
#include "engine/services/resources.h"
#include "engine/ui/text.h"
#include "session/matchmaking_service.h"
#include "match/game_behaviour.h"
#include "match/game_scene.h"
#include "match/key_controller.h"
#include "match/match_listener.h"
#include "match/win_screen_details.h"
#include "match/win_screen_ui_controller.h"
#include "session/lobby.h"
#include "net/network_room_event_listener.h"
#include "protocol/packet_codec.h"
#include "protocol/responses.h"
#include "session/game_setup.h"
#include "support/client_state.h"
#include "support/recording_channel.h"
#include "session/localization/language.h"

namespace Tazmerin::Testing {

namespace Responses = TazmerinServer::Common::Packets::Response;

// What the win screen over the match shows, read from its labels.
struct ShownWinScreen {
    std::string FirstPlaceOwner;
    std::string FirstPlaceScore;
    // The listed players' names, top down.
    std::vector<std::string> Players;
    std::vector<WinScreenOwnedStat> Stats;
};

// Fixture that joins a fake connection to a real match screen. Deliver encodes a response and
// feeds it to the channel's codec, the listener built on that channel passes it on, and the screen
// reacts while the harness runs frames. A test calls OpenRoom first, then StartMatch or
// StartMatchOf, then the message helpers; before OpenRoom there is neither a room nor a screen to
// act on.
class MatchScene : public ClientStateTest {
protected:
    // OpenRoom numbers its players from 1, so the local player is in every room with at least one
    // player.
    static constexpr int kLocalId = 1;

    void SetUp() override
    {
        ClientStateTest::SetUp();
        ResetMatchStatics();
        // A fatal failure in SetUp keeps the test body from running, so no label is compared with
        // text from a table that failed to load.
        ASSERT_TRUE(Language::Initialize(Engine::Resources::DefaultRoot() / "localization" / "Localization.csv").empty());
        Tovik::Tazmerin::Session::GameSetup::LocalPlayerId = kLocalId;
        MatchListener::Use(&listener);
        SoundManager::Configure(harness.App(), device, resources);
        // The options are read when the scene is built, not here, so a test can change them up to
        // its call of OpenRoom.
        harness.RegisterScene("Game", [this](Engine::Node& root) { BuildGameScene(root, options); });
        // The lobby and the menu are empty, which is enough for a test to see by name that the
        // match has left its own scene.
        harness.RegisterScene("Lobby", [](Engine::Node&) {});
        harness.RegisterScene("Menu", [](Engine::Node&) {});
    }
    void TearDown() override
    {
        // Takes the match screen down first, while the sounds and the listener it works with are
        // still set up.
        harness.LoadScene("Lobby");
        harness.RunFrames(1);
        SoundManager::Reset();
        // The static pointer refers to a member of this fixture and would dangle once the fixture
        // is destroyed.
        MatchListener::Use(nullptr);
        // This flag is static, so a test that turned it on would change the tests that follow.
        KeyController::UsePhoneKeyboard = false;
        ResetMatchStatics();
        ClientStateTest::TearDown();
    }

    // A room of `count` players with ids 1..count ("p1", "p2", ...), the local player first
    // unless told otherwise; the match screen open.
    void OpenRoom(int count, std::uint8_t mode = 0, std::uint8_t language = 0, std::uint8_t gameType = 0)
    {
        auto room = std::make_shared<Lobby>();
        room->Mode = mode;
        room->Language = language;
        room->GameType = gameType;
        for (int id = 1; id <= count; ++id) {
            auto player = std::make_shared<Lobby::Player>();
            player->Id = id;
            player->UserName = NameOf(id);
            // Keeps the avatar ids from 0 to 5: player 5 gets 5, player 6 gets 0 and player 8 gets
            // 2.
            player->AvatarId = static_cast<std::int16_t>(id % 6);
            room->Players.push_back(player);
        }
        // Both statics share one room object, so a change made through either is seen through
        // both. They are set before the scene loads, because the screen opens on the current room.
        NetworkRoomEventListener::CurrentRoom = room;
        MatchmakingService::CurrentRoom = room;
        harness.LoadScene("Game");
        harness.RunFrames(1);
        // Both pointers belong to the scene just loaded and must not be used after another scene
        // replaces it.
        game = harness.SceneRoot().GetComponentInChildren<GameBehaviour>();
        keys = harness.SceneRoot().GetComponentInChildren<KeyController>();
    }

    template <class Response> void Deliver(const Response& response)
    {
        // The round trip through bytes means that a field the codec does not carry would be
        // missing here too. The call returns only after decoding, and some tests check the result
        // without running a frame.
        channel.Codec().Decode(encoder.Encode(response));
    }

    // The countdown message with the players in this order, then the count run out.
    void StartMatch(std::vector<std::int32_t> order, int countdown = 0, int timer = 10, std::string part = "AR",
                    std::uint8_t target = 0)
    {
        Responses::StartCountdownResponse start;
        start.Countdown = countdown;
        start.FirstWordPart = std::move(part);
        start.Timer = timer;
        start.TargetLength = target;
        start.OrderOfPlayers.assign(order.begin(), order.end());
        Deliver(start);
        // The extra 0.05 seconds carry the clock past zero, so the first turn has begun when this
        // returns, also for a count of 0.
        harness.Run(countdown + 0.05);
    }
    // Players 1..count in that order, the countdown over at once.
    void StartMatchOf(int count, int timer = 10)
    {
        std::vector<std::int32_t> order;
        for (int id = 1; id <= count; ++id) {
            order.push_back(id);
        }
        StartMatch(order, 0, timer);
    }

    // The index is sent as given and not worked out from the id, so a test can name a player or
    // place that does not exist, as with id 42 and index 5.
    void Turn(int id, int index, int timer = 10, std::int16_t round = 1, std::string part = "KE", std::uint8_t target = 0)
    {
        Responses::TurnChangedResponse turn;
        turn.Id = id;
        turn.Index = index;
        turn.Timer = timer;
        turn.Round = round;
        turn.NewWordPart = std::move(part);
        turn.TargetLength = target;
        Deliver(turn);
        harness.RunFrames(1);
    }
    // Fail type 0 is an accepted word; other values reject it. Both id fields carry the sender.
    void Verdict(int sender, std::uint8_t failType, std::string word)
    {
        Responses::SubmitWordResponse verdict;
        verdict.Id = sender;
        verdict.SenderId = sender;
        verdict.FailType = failType;
        verdict.Word = std::move(word);
        Deliver(verdict);
        harness.RunFrames(1);
    }
    void Eliminate(int id, std::uint8_t reason = 0)
    {
        Responses::EliminatePlayerResponse out;
        out.Id = id;
        out.Reason = reason;
        Deliver(out);
        harness.RunFrames(1);
    }
    // Only one frame runs afterwards, so with the default of 5 seconds the win screen is still up
    // for the checks.
    void Winner(int id, int countdown = 5)
    {
        Responses::MatchWinnerResponse winner;
        winner.Id = id;
        winner.Countdown = countdown;
        Deliver(winner);
        harness.RunFrames(1);
    }

    // Looks among the players of the running match, not in the whole room, so it gives null before
    // a start and for anyone the order left out. Callers use the result unchecked and must pass an
    // id that plays.
    std::shared_ptr<Lobby::Player> InGame(int id) const
    {
        for (const auto& player : MatchmakingService::CurrentRoom->InGamePlayers) {
            if (player->Id == id) {
                return player;
            }
        }
        return nullptr;
    }
    std::string TextOf(std::string_view node) { return harness.Get<Engine::Text>(node).GetText(); }
    // How many win screens are over the match.
    std::size_t WinScreenCount() { return harness.SceneRoot().GetComponentsInChildren<WinScreenUIController>().size(); }
    // Needs a win screen to be up, so tests assert WinScreenCount first. The result is a copy and
    // outlives the screen.
    ShownWinScreen ShownWin()
    {
        ShownWinScreen shown;
        Engine::Node& screen = harness.Get("WinScreen");
        // Searches inside one row, because the rows repeat the same node names. A missing label is
        // not handled and would be a null access.
        const auto label = [](Engine::Node& row, std::string_view name) {
            return row.FindDescendant(name)->GetComponent<Engine::Text>()->GetText();
        };
        shown.FirstPlaceOwner = label(screen, "FirstPlaceName");
        shown.FirstPlaceScore = label(screen, "FirstPlaceScore");
        Engine::Node& players = *screen.FindDescendant("PlayerContent");
        for (std::size_t i = 0; i < players.ChildCount(); ++i) {
            shown.Players.push_back(label(players.Child(i), "PlayerName"));
        }
        Engine::Node& stats = *screen.FindDescendant("StatContent");
        for (std::size_t i = 0; i < stats.ChildCount(); ++i) {
            Engine::Node& row = stats.Child(i);
            // Filled by position, so the order owner, statistic, value has to match the fields of
            // WinScreenOwnedStat.
            shown.Stats.push_back({label(row, "StatOwnerLabel"), label(row, "StatLabel"), label(row, "ValueLabel")});
        }
        return shown;
    }
    // The name every test room gives the player `id`.
    static std::string NameOf(int id) { return "p" + std::to_string(id); }
    // Counts over the whole test so far and by the start of the clip name.
    int PlaysOf(std::string_view clipPrefix) const
    {
        int count = 0;
        for (const auto& play : device.Plays()) {
            count += play.ClipName.starts_with(clipPrefix) ? 1 : 0;
        }
        return count;
    }

    Engine::Headless::Harness harness;
    // The lambda reads the harness clock, so the harness is declared before the device and
    // destroyed after it.
    Engine::Headless::RecordingAudioDevice device{[this] { return harness.Backend().ManualTime().Now(); }};
    Engine::Resources resources;
    RecordingChannel channel;
    // Built on the channel, which therefore has to stay declared above it.
    NetworkRoomEventListener listener{channel};
    TazmerinServer::Common::PacketCodec encoder;
    GameSceneOptions options;
    // Not owned; null until OpenRoom finds them in the scene.
    GameBehaviour* game = nullptr;
    KeyController* keys = nullptr;
};

} // namespace Tazmerin::Testing
