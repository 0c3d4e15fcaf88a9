/*
 * Builds the match screen for a room of eight and fills it by replaying server responses, with no
 * network behind it. BuildMatchShowcase sets the shared room, the local player and the listener,
 * builds the scene and then adds the director. The director's Start sends responses through the
 * scripted server's codec in the order of a real match and returns early at the moment to be
 * shown. For the wheel drag it also moves the pointer frame by frame.
 */
#include "app/match_showcase.h"
#include "app/widest_text.h"

#include <array>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/node.h"
#include "session/matchmaking_service.h"
#include "match/game_scene.h"
#include "match/match_listener.h"
#include "session/lobby.h"
#include "net/network_room_event_listener.h"
#include "net/packet_channel.h"
#include "protocol/packet_codec.h"
#include "protocol/responses.h"
#include "session/game_setup.h"
#include "session/localization/language.h"
#include "match/radial_input_controller.h"
#include "match/radial_letter_view.h"
#include "match/key_controller.h"
#include "engine/core/application.h"
#include "engine/core/input.h"
#include <algorithm>

namespace Tazmerin {

namespace {

namespace Responses = TazmerinServer::Common::Packets::Response;

// Requests go nowhere; responses are handed to the listener as the codec would.
class ScriptedServer final : public PacketChannel {
public:
    TazmerinServer::Common::PacketCodec& Codec() override { return _codec; }
    // The response is encoded by one codec and decoded by the one the channel exposes, so it takes
    // the whole path through bytes and must be a packet both codecs know.
    template <class Response> void Deliver(const Response& response) { _codec.Decode(_encoder.Encode(response)); }

protected:
    void SendMessage(std::span<const std::uint8_t>) override {}

private:
    TazmerinServer::Common::PacketCodec _codec;
    TazmerinServer::Common::PacketCodec _encoder;
};

ScriptedServer& Server()
{
    static ScriptedServer server;
    return server;
}

NetworkRoomEventListener& Listener()
{
    // Constructing the listener calls Server() first, so the server is finished earlier and, as
    // statics go in reverse order, destroyed later than the listener that refers to it.
    static NetworkRoomEventListener listener(Server());
    return listener;
}

// Plays the start of a match of eight and stops at the chosen moment.
class MatchShowcaseDirector final : public Engine::Behaviour {
public:
    explicit MatchShowcaseDirector(MatchMoment moment) : _moment(moment) {}

protected:
    void Start() override
    {
        ScriptedServer& server = Server();
        const bool turkish = Language::SelectedLocale() == "tr";
        const bool wheelGame = IsWheelMoment(_moment);
        Responses::StartCountdownResponse start;
        start.Countdown = _moment == MatchMoment::Countdown ? 3 : 0;
        // For the wheel this is the whole set of seven letters; for typed games it is the part a
        // word must contain.
        start.FirstWordPart = wheelGame ? (turkish ? "KİTAPLI" : "PLANETS") : "AR";
        start.Timer = 12;
        start.TargetLength = _moment == MatchMoment::LengthMode ? 7 : 0;
        start.OrderOfPlayers = {1, 2, 3, 4, 5, 6, 7, 8};
        server.Deliver(start);
        // Nothing more is delivered, so the screen stays at the count of 3.
        if (_moment == MatchMoment::Countdown) {
            return;
        }
        for (const auto& [id, coins] : {std::pair{1, 9}, std::pair{2, 6}, std::pair{4, 14}, std::pair{6, 3}}) {
            Responses::UpdateUserData award;
            award.Id = id;
            award.Coin = static_cast<std::uint8_t>(coins);
            server.Deliver(award);
        }
        // Player 4 gets five words and players 1 and 2 one each, so short and long word histories
        // show side by side. FailType is left at its default, unlike in the rejected word further
        // down.
        for (const auto& [id, word] : {std::pair{1, "KALEMLİK"}, std::pair{2, "ARABA"}, std::pair{4, "ÇİÇEKLER"},
                                       std::pair{4, "GÜNEŞLİK"}, std::pair{4, "ŞEMSİYE"}, std::pair{4, "ÖĞRETMEN"},
                                       std::pair{4, "KÜTÜPHANE"}}) {
            Responses::SubmitWordResponse verdict;
            verdict.Id = id;
            verdict.SenderId = id;
            verdict.Word = word;
            server.Deliver(verdict);
        }
        Responses::PlayerDecreaseHealthResponse loss;
        loss.Id = 3;
        server.Deliver(loss);
        // Player 5 goes out here, which is why the lists given to AnnounceWinner leave out that
        // id.
        Responses::EliminatePlayerResponse out;
        out.Id = 5;
        server.Deliver(out);
        // No turn change is sent for this moment: the order of players begins with 1, the local
        // player, who is the one dragging.
        if (_moment == MatchMoment::WheelDrag) {
            _pointer = App().AddFrameHook(Engine::FramePhase::Input, [this] { Drag(); });
            return;
        }
        Responses::TurnChangedResponse turn;
        turn.Id = _moment == MatchMoment::LengthMode ? 1 : 7;
        // The index is the zero-based place in OrderOfPlayers, so it must move together with the
        // id: player 7 stands at index 6, player 1 at index 0.
        turn.Index = _moment == MatchMoment::LengthMode ? 0 : 6;
        turn.Timer = 8;
        turn.Round = _moment == MatchMoment::Won ? 10 : 4;
        // The wheel keeps its letters between turns, while a typed game gets a new part, here
        // "LER" after "AR".
        turn.NewWordPart = wheelGame ? start.FirstWordPart : "LER";
        turn.TargetLength = start.TargetLength;
        server.Deliver(turn);
        if (_moment == MatchMoment::LengthMode) {
            return;
        }
        if (wheelGame) {
            // The player on turn drags a word as long as the tile row goes, letters of the wheel
            // over and over.
            static constexpr std::array<const char*, 7> kTurkish{"K", "İ", "T", "A", "P", "L", "I"};
            // The letters are strings, not characters, because one such as "İ" takes several bytes
            // in UTF-8.
            static constexpr std::array<const char*, 7> kEnglish{"P", "L", "A", "N", "E", "T", "S"};
            const auto& letters = turkish ? kTurkish : kEnglish;
            std::string word;
            for (std::size_t count = 0; count < KeyController::kMaxTiles; ++count) {
                // Steps of three through seven letters visit each one before any repeats: the
                // indexes run 0, 3, 6, 2, 5, 1, 4, so the English word begins "PNSATLE".
                // Neighbouring letters always differ.
                word += letters[(count * 3) % letters.size()];
            }
            Responses::WordUpdateResponse dragging;
            dragging.Word = word;
            server.Deliver(dragging);
            if (_moment == MatchMoment::WheelWon) {
                AnnounceWinner(1, {8, 6, 3, 2, 7, 4});
            }
            return;
        }
        Responses::SubmitWordResponse wrong;
        wrong.Id = 7;
        wrong.SenderId = 7;
        wrong.FailType = 1;
        wrong.Word = "LERZ";
        server.Deliver(wrong);
        Responses::WordUpdateResponse typing;
        // Contains the current part "LER" and is sent after the rejected word, so it is the text
        // left on show.
        typing.Word = "BİLGİSAYARLER";
        server.Deliver(typing);
        if (_moment == MatchMoment::Won) {
            AnnounceWinner(1, {8, 6, 3, 2, 7, 4});
        } else if (_moment == MatchMoment::Lost) {
            // The local player, 1, is the first of the remaining seven to go out, and player 4
            // wins.
            AnnounceWinner(4, {1, 8, 6, 3, 2, 7});
        }
    }

private:
    static bool IsWheelMoment(MatchMoment moment)
    {
        return moment == MatchMoment::WheelDrag || moment == MatchMoment::WheelLongWord || moment == MatchMoment::WheelWon;
    }

    // The others go out in this order (player 5 is out already) and `winnerId` wins.
    static void AnnounceWinner(std::int32_t winnerId, std::initializer_list<std::int32_t> outInOrder)
    {
        // Six ids, player 5 and the winner make up the eight players; an id missing here would
        // still be in the match when the winner is announced.
        for (const std::int32_t id : outInOrder) {
            Responses::EliminatePlayerResponse next;
            next.Id = id;
            Server().Deliver(next);
        }
        Responses::MatchWinnerResponse winner;
        winner.Id = winnerId;
        winner.Countdown = 10;
        Server().Deliver(winner);
    }

    // With these values the press comes 0.8 s after the scene loads and the pointer comes to rest
    // 0.625 s later, halfway between the third and fourth letters.
    static constexpr float kPressAt = 0.8f;
    static constexpr float kSecondsPerLetter = 0.25f;
    static constexpr float kLettersDragged = 2.5f;

    // The pointer pressed on the wheel's first letter and dragged on, stopping between two letters.
    void Drag()
    {
        RadialInputController* wheel = RadialInputController::Instance();
        const float t = static_cast<float>(App().Time().TimeSinceSceneLoad()) - kPressAt;
        // Four letters are needed because the drag ends at 2.5, which reads the centres at indexes
        // 2 and 3.
        if (wheel == nullptr || t < 0.0f || wheel->Letters().size() < 4) {
            return;
        }
        const auto centre = [wheel](std::size_t index) {
            const RadialLetterView* view = wheel->Letters()[index].Get();
            return view != nullptr ? view->GetNode().WorldCenter() : Engine::Vector2{};
        };
        // For t = 0.4 s, `along` is 1.6: the pointer is 60 % of the way from letter 1 to letter 2.
        // Once the cap is reached it stays where it is.
        const float along = std::min(t / kSecondsPerLetter, kLettersDragged);
        const auto from = static_cast<std::size_t>(along);
        App().Input().MovePointer(Engine::Lerp(centre(from), centre(from + 1), along - static_cast<float>(from)));
        // The press is made once, by calling the wheel directly after the pointer has been moved;
        // later frames only move the pointer.
        if (!_pressed) {
            _pressed = true;
            if (RadialLetterView* first = wheel->Letters().front().Get()) {
                wheel->OnClicked(*first);
            }
        }
    }

    MatchMoment _moment;
    Engine::Subscription _pointer;
    bool _pressed = false;
};

} // namespace

void BuildMatchShowcase(Engine::Node& root, MatchMoment moment)
{
    auto room = std::make_shared<Lobby>();
    room->Language = 1;
    room->Mode = moment == MatchMoment::LengthMode ? 2 : 0;
    // These must be the same moments as in IsWheelMoment, or the room would be of one game and the
    // delivered letters of another.
    room->GameType = moment == MatchMoment::WheelDrag || moment == MatchMoment::WheelLongWord || moment == MatchMoment::WheelWon ? 1 : 0;
    // One name carries markup and several have Turkish letters, to show how the screen treats
    // them.
    const char* names[] = {"ayşe", "Mehmet", "zeynep_k", "<b>Deniz</b>", "Ömer", "Çağla", "İlker", "Sophie"};
    for (int id = 1; id <= 8; ++id) {
        auto player = std::make_shared<Lobby::Player>();
        player->Id = id;
        player->UserName = WidestText::NameOr(static_cast<std::size_t>(id - 1), names[id - 1]);
        player->AvatarId = static_cast<std::int16_t>(id * 3 % 30);
        room->Players.push_back(player);
    }
    // Both holders get the same lobby object, so the screen's parts agree on the players whichever
    // one they read.
    NetworkRoomEventListener::CurrentRoom = room;
    MatchmakingService::CurrentRoom = room;
    Tovik::Tazmerin::Session::GameSetup::LocalPlayerId = 1;
    MatchListener::Use(&Listener());
    static const GameSceneOptions options;
    BuildGameScene(root, options);
    root.AddChild("MatchShowcase").AddComponent<MatchShowcaseDirector>(moment);
}

} // namespace Tazmerin
