/*
 * Turns the verdicts raised by KeyController into a sound, a message and a red flash, and keeps
 * the record of the longest accepted word. The handlers read _parts unchecked, so Bind has to come
 * before Awake, which tests for it; subscriptions live from OnEnable to OnDisable. Both room
 * events only bring in the letter group, which a later wrong verdict is compared with. The three
 * kinds of refusal meet in Reject, while an accepted word leaves InfoText alone.
 */
#include "match/guess_word_controller.h"

#include "audio/sound_manager.h"
#include "engine/core/require.h"
#include "engine/ui/image.h"
#include "engine/ui/node_tweens.h"
#include "engine/ui/text.h"
#include "text/utf8.h"
#include "session/matchmaking_service.h"
#include "match/key_controller.h"
#include "match/match_state.h"
#include "net/network_room_event_listener.h"
#include "protocol/responses.h"
#include "match/word_provider.h"
#include "session/lobby.h"
#include "session/game_setup.h"
#include "session/localization/language.h"

using namespace Tazmerin::Engine;
namespace Responses = TazmerinServer::Common::Packets::Response;
using Tovik::Tazmerin::Session::GameSetup;

namespace {
constexpr std::string_view kRecordError = "{GUESSWORD_ERROR}";
constexpr std::uint8_t kTypedGame = 0;

// With no room joined the game counts as typed, so callers need no null check of their own.
bool TypedGame() { return MatchmakingService::CurrentRoom == nullptr || MatchmakingService::CurrentRoom->GameType == kTypedGame; }
} // namespace

std::string GuessWordController::LongestWordOwnerName()
{
    // The empty string is the fallback handed to CurrentOr, so a caller gets a string in either
    // case and needs no controller at hand.
    return MatchState::CurrentOr(&MatchState::LongestWordOwnerName, std::string());
}

std::string GuessWordController::LongestWord() { return MatchState::CurrentOr(&MatchState::LongestWord, std::string()); }

void GuessWordController::Bind(const Dependencies& dependencies)
{
    _parts.emplace(dependencies);
}

void GuessWordController::Awake() { RequireBound(_parts.has_value(), "GuessWordController"); }

void GuessWordController::OnEnable()
{
    // Only the length to beat restarts here; the record texts and the stored word stay as they are
    // until the next accepted word.
    _longestTextLength = 0;
    if (NetworkRoomEventListener* listener = _parts->Listener) {
        // The countdown brings the group of the first turn, so it is handled like a turn change;
        // otherwise the first wrong word would have no group to be compared with.
        _subscriptions += listener->OnStartCountdown.Subscribe(
            [this](const Responses::StartCountdownResponse& r) { OnTurnChanged(r.FirstWordPart); });
        _subscriptions += listener->OnTurnChanged.Subscribe(
            [this](const Responses::TurnChangedResponse& r) { OnTurnChanged(r.NewWordPart); });
    }
    KeyController& keys = *_parts->Keys;
    _subscriptions += keys.OnClientGuessedWord.Subscribe(
        [this](int id, const std::string& word) { OnClientGuessedWord(id, word); });
    _subscriptions += keys.OnClientGuessSameWordUsed.Subscribe(
        [this](int id, const std::string& word) { OnClientGuessSameWordUsed(id, word); });
    _subscriptions += keys.OnClientGuessWrong.Subscribe(
        [this](int id, const std::string& word) { OnClientGuessedWrong(id, word); });
    _subscriptions += keys.OnClientGuessWrongLimited.Subscribe(
        [this](int id, const std::string& word) { OnClientGuessLengthWrong(id, word); });
}

// The lambdas hold a bare this, so they must be gone before the controller is.
void GuessWordController::OnDisable() { _subscriptions.Clear(); }

void GuessWordController::OnClientGuessedWord(int id, const std::string& word)
{
    // The sound is for the local player's words only; the record below counts everyone's.
    if (id == GameSetup::LocalPlayerId) {
        SoundManager::PlayAudio(Sounds::Correct, false, 0.5f, false, 1.0f);
    }
    const auto& room = MatchmakingService::CurrentRoom;
    std::shared_ptr<Lobby::Player> owner;
    if (room != nullptr) {
        for (const auto& player : room->InGamePlayers) {
            if (player->Id == id) {
                owner = player;
                break;
            }
        }
    }
    // Without a room, or with an id not among its players, there is no name to credit. The length
    // goes back to 0, so the next accepted word with a known owner takes over the texts, however
    // short it is.
    if (owner == nullptr) {
        _parts->LongestWordText->SetText(kRecordError);
        _parts->LongestWordOwner->SetText(kRecordError);
        _longestTextLength = 0;
        return;
    }
    // Letters are counted, not bytes: "ŞEKER" is 5 although UTF-8 stores it in 6. The count is
    // taken before censoring, and an equal length does not replace the record, so the first word
    // of that length keeps it.
    const std::size_t length = Tazmerin::Utf8::CodePointCount(word);
    if (length > _longestTextLength) {
        _longestTextLength = length;
        _parts->State->SetLongestWord(WordProvider::Censor(word), owner->UserName);
        _parts->LongestWordText->SetText(_parts->State->LongestWord());
        _parts->LongestWordOwner->SetText(_parts->State->LongestWordOwnerName());
    }
}

void GuessWordController::OnClientGuessSameWordUsed(int, const std::string&) { Reject(Language::Get("GAME_WRITTENBEFORE")); }
void GuessWordController::OnClientGuessLengthWrong(int, const std::string&) { Reject(Language::Get("SUBMIT_WORD_LENGTH_ERROR")); }

void GuessWordController::OnClientGuessedWrong(int, const std::string& word)
{
    // The server gives one verdict for both; the group of the turn tells them apart.
    const bool missesPart = TypedGame() && !_wordPart.empty() && word.find(_wordPart) == std::string::npos;
    // With the group "ING", a refused "CAT" is told that the group is missing, while a refused
    // "KINGS" is told that it is wrong. An empty group or a game that is not typed gives the plain
    // message. The search compares bytes, so upper and lower case must match.
    Reject(missesPart ? Language::Get("GAME_MISSING_PART", {_wordPart}) : Language::Get("GAME_WRONG"));
}

void GuessWordController::OnTurnChanged(const std::string& wordPart)
{
    _wordPart = wordPart;
    // What was said about the last turn's word is no news for the next one.
    _parts->InfoText->SetText("");
}

void GuessWordController::Reject(const std::string& message)
{
    _parts->InfoText->SetText(message);
    AlertBackground();
}

void GuessWordController::AlertBackground()
{
    // A flash that is still running is cut where it is, and the new one goes back to the colour
    // the background rests at, so quick rejections never leave it tinted.
    if (!_flash.IsActive()) {
        _restingColor = _parts->Background->Color();
    }
    _flash.Kill();
    // Only red and opacity rise to 1, so a resting (0.2, 0.3, 0.4, 1) flashes as (1, 0.3, 0.4, 1)
    // and then returns. The old sequence is killed first because two of them would pull the same
    // colour in different directions.
    _flash = DOSequence(_parts->Background->GetNode())
                 .Append(_parts->Background->DOColor({1.0f, _restingColor.g, _restingColor.b, 1.0f}, kFlashInSeconds))
                 .Append(_parts->Background->DOColor(_restingColor, kFlashOutSeconds));
    SoundManager::PlayAudio(Sounds::Wrong, false, 0.5f, false, 1.0f);
}
