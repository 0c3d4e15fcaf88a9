/*
 * Turns the keyboard controller's guess events into feedback. An accepted word competes for the
 * longest-word record, whoever wrote it; the three kinds of rejection differ only in their message
 * and share one flash and sound. The events arrive only if keyboardController was set before
 * OnEnable.
 */
#include "match/guess_word_controller.h"

#include "audio/sound_manager.h"
#include "engine/ui/image.h"
#include "engine/ui/node_tweens.h"
#include "engine/ui/text.h"
#include "text/utf8.h"
#include "session/matchmaking_service.h"
#include "match/key_controller.h"
#include "match/word_provider.h"
#include "session/lobby.h"
#include "session/game_setup.h"
#include "session/localization/language.h"

using namespace Tazmerin::Engine;
using Tovik::Tazmerin::Session::GameSetup;

namespace {
constexpr std::string_view kRecordError = "{GUESSWORD_ERROR}";
}

void GuessWordController::Start() { ResetStatics(); }

void GuessWordController::OnEnable()
{
    // With the record at zero, the first accepted word of one character or more takes it.
    _longestTextLength = 0;
    if (keyboardController == nullptr) {
        return;
    }
    _subscriptions += keyboardController->OnClientGuessedWord.Subscribe(
        [this](int id, const std::string& word) { OnClientGuessedWord(id, word); });
    _subscriptions += keyboardController->OnClientGuessSameWordUsed.Subscribe(
        [this](int id, const std::string& word) { OnClientGuessSameWordUsed(id, word); });
    _subscriptions += keyboardController->OnClientGuessWrong.Subscribe(
        [this](int id, const std::string& word) { OnClientGuessedWrong(id, word); });
    _subscriptions += keyboardController->OnClientGuessWrongLimited.Subscribe(
        [this](int id, const std::string& word) { OnClientGuessLengthWrong(id, word); });
}

void GuessWordController::OnDisable() { _subscriptions.Clear(); }

void GuessWordController::OnClientGuessedWord(int id, const std::string& word)
{
    // Only the own word is heard, but the record below is open to everyone.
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
    // Without a room or a matching player both labels show the error text. The length returns to
    // zero, so the next known player's word takes the record however short it is.
    if (owner == nullptr) {
        _longestWordText->SetText(kRecordError);
        longestWordOwner->SetText(kRecordError);
        _longestTextLength = 0;
        return;
    }
    // Counts characters rather than bytes: "é" as a single code point is two bytes in UTF-8 but
    // counts once.
    const std::size_t length = Tazmerin::Utf8::CodePointCount(word);
    // Strictly longer, so on a tie the earlier word stays. The length is that of the raw word;
    // only the shown text is censored.
    if (length > _longestTextLength) {
        _longestTextLength = length;
        LongestWord = WordProvider::Censore(word);
        LongestWordOwnerName = owner->UserName;
        _longestWordText->SetText(LongestWord);
        longestWordOwner->SetText(LongestWordOwnerName);
    }
}

// The id is ignored in all three, so the flash does not depend on who was rejected.
void GuessWordController::OnClientGuessSameWordUsed(int, const std::string&) { Reject("GAME_WRITTENBEFORE"); }
void GuessWordController::OnClientGuessedWrong(int, const std::string&) { Reject("GAME_WRONG"); }
void GuessWordController::OnClientGuessLengthWrong(int, const std::string&) { Reject("SUBMIT_WORD_LENGTH_ERROR"); }

void GuessWordController::Reject(std::string_view key)
{
    _infoText->SetText(Language::Get(key));
    AlertBackground();
}

void GuessWordController::AlertBackground()
{
    // A flash that is still running is cut where it is, and the new one goes back to the colour
    // the background rests at, so quick rejections never leave it tinted.
    if (!_flash.IsActive()) {
        _restingColor = _background->Color();
    }
    _flash.Kill();
    _flash = DOSequence(_background->GetNode())
                 .Append(_background->DOColor({1.0f, _restingColor.g, _restingColor.b, 1.0f}, kFlashInSeconds))
                 .Append(_background->DOColor(_restingColor, kFlashOutSeconds));
    SoundManager::PlayAudio(Sounds::Wrong, false, 0.5f, false, 1.0f);
}
