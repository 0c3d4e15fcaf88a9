/*
 * Gathers the local player's word from the physical keyboard, the on-screen keyboard or the letter
 * wheel, and shows the word being formed as a row of tiles. _clientText holds that word; edits are
 * announced through OnClientTextChanged, whose handler OnTextChanged sends them to the room and
 * redraws the tiles with UpdateLetters. Words from the room reach the same tiles through
 * OnWordUpdate. _isMyTurn says whether input is open: OnClientTurn opens it, submitting closes it,
 * and a verdict may open it again until the match ends. Bind has to come before Awake.
 */
#include "match/key_controller.h"

#include <array>
#include <utility>

#include "audio/sound_manager.h"
#include "engine/core/application.h"
#include "engine/core/input.h"
#include "engine/core/node.h"
#include "engine/core/on_screen_keyboard.h"
#include "engine/core/require.h"
#include "engine/services/culture_text.h"
#include "engine/services/platform_info.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "text/utf8.h"
#include "session/matchmaking_service.h"
#include "match/radial_input_controller.h"
#include "match/key_code_utilities.h"
#include "match/match_state.h"
#include "match/turn_controller.h"
#include "match/word_provider.h"
#include "session/lobby.h"
#include "net/network_room_event_listener.h"
#include "protocol/responses.h"
#include "session/game_setup.h"
#include "ui/popups/popup_manager.h"

using namespace Tazmerin::Engine;
namespace Responses = TazmerinServer::Common::Packets::Response;
using Tovik::Tazmerin::Session::GameSetup;

// The platform gives the starting value, but Update, ShowKeyboard, OnPlayerTurn and OnGameEnd read
// it at each call, so a change takes effect in the middle of a match.
bool KeyController::UsePhoneKeyboard = IsMobilePlatform();

namespace {

constexpr std::uint8_t kWheelGame = 1;
constexpr std::uint8_t kLengthMode = 2;
constexpr std::size_t kWheelMinimum = 2;

// The pointer owns nothing and may be null. It is fetched anew for each use, since the room can be
// replaced or left between calls.
const Lobby* Room() { return MatchmakingService::CurrentRoom.get(); }

// Both cases pass because the phone text is filtered before it is upper-cased.
bool IsPhoneLetter(char32_t c)
{
    static constexpr std::u32string_view kTurkish = U"ğüşöçıİĞÜŞÖÇ";
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || kTurkish.find(c) != std::u32string_view::npos;
}

std::string Upper(std::string_view text)
{
    // The culture decides letters, not just style: "i" becomes "İ" in a Turkish room and "I" in an
    // English one. Without a room the English rules apply.
    const Lobby* room = Room();
    return ToUpper(text, KeyController::CultureOf(room != nullptr ? room->Language : 0));
}

} // namespace

std::string_view KeyController::CultureOf(std::uint8_t language) { return KeyCodeUtilities::CultureOf(language); }

std::string KeyController::FilterPhoneText(std::string_view text)
{
    std::string kept;
    for (auto point = Tazmerin::Utf8::CodePoints(text).begin(); point.Offset() < text.size(); ++point) {
        if (point.Valid() && IsPhoneLetter(*point)) {
            // The original bytes are copied whole, so a letter of several bytes is never split:
            // "ab1ç" gives "abç". Malformed bytes are dropped.
            kept.append(text.substr(point.Offset(), point.Length()));
        }
    }
    return kept;
}

bool KeyController::TypedGame() const
{
    const Lobby* room = Room();
    // No room counts as a typed game, and so does every type other than the wheel's.
    return room == nullptr || room->GameType != kWheelGame;
}

void KeyController::Bind(Dependencies dependencies)
{
    _parts.emplace(std::move(dependencies));
}

void KeyController::Awake() { RequireBound(_parts.has_value(), "KeyController"); }

void KeyController::OnEnable()
{
    // Without a connection only the room events are left out; turns, the wheel and the player's
    // own text are still wired, so tiles appear all the same.
    if (NetworkRoomEventListener* listener = _parts->Listener) {
        _subscriptions += listener->OnWordUpdate.Subscribe([this](const Responses::WordUpdateResponse& r) { OnWordUpdate(r); });
        _subscriptions += listener->OnSubmitWord.Subscribe([this](const Responses::SubmitWordResponse& r) { OnSubmitWord(r); });
        _subscriptions += listener->OnMatchWinner.Subscribe([this](const Responses::MatchWinnerResponse& r) { OnGameEnd(r); });
    }
    _subscriptions += _parts->Turn->OnPlayerTurn.Subscribe([this](int id) { OnPlayerTurn(id); });
    _subscriptions += _parts->Turn->OnClientTurn.Subscribe([this] { OnClientTurn(); });
    _subscriptions += _parts->State->OnWheelChanged.Subscribe([this](RadialInputController* wheel) { FollowWheel(wheel); });
    // The event tells only of later changes, so a wheel that is already there has to be picked up
    // by hand.
    FollowWheel(_parts->State->Wheel());
    _subscriptions += OnClientTextChanged.Subscribe([this](const std::string& text) { OnTextChanged(text); });
    if (PhoneTypedGame()) {
        App().Input().Keyboards().SetInputLineHidden(true);
        _subscriptions += _parts->KeyboardButton->OnClick.Subscribe([this] { ShowKeyboard(); });
    }
}

void KeyController::OnDisable()
{
    // Update normally keeps this switch current, but it does not run on a disabled component, so
    // typing would stay on.
    App().Input().SetTypingWanted(false);
    if (PhoneTypedGame()) {
        App().Input().Keyboards().SetInputLineHidden(false);
    }
    _subscriptions.Clear();
    _wheelSubscriptions.Clear();
}

void KeyController::FollowWheel(RadialInputController* wheel)
{
    // The old wheel is let go first, so that only one wheel writes _wheelOutput. A release it
    // reported but that was not yet handled is dropped as well and cannot submit a word on the new
    // wheel.
    _wheelSubscriptions.Clear();
    _wheelSent = false;
    _wheelOutput = wheel != nullptr ? wheel->Output() : std::string();
    if (wheel == nullptr) {
        return;
    }
    // The handlers only take notes; WheelHandOver acts on them in LateUpdate.
    _wheelSubscriptions += wheel->OnOutputChanged.Subscribe([this](const std::string& word) { _wheelOutput = word; });
    _wheelSubscriptions += wheel->OnSent.Subscribe([this](const std::string& word) {
        _wheelOutput = word;
        _wheelSent = true;
    });
}

void KeyController::ShowKeyboard()
{
    // A desktop has no on-screen keyboard: a stand-in opened there would take the letters that
    // the physical keyboard types.
    if (!UsePhoneKeyboard) {
        return;
    }
    // An open keyboard is closed before the new one replaces it, and the new one starts with empty
    // text.
    CloseKeyboard();
    keyboard = App().Input().Keyboards().OpenKeyboard("", KeyboardType::Default);
}

void KeyController::CloseKeyboard()
{
    if (keyboard != nullptr) {
        keyboard->Close();
        keyboard.reset();
    }
}

void KeyController::OnClientTurn()
{
    // This must be set before UpdateLetters(""), which starts the blinking cursor only while input
    // is open.
    _isMyTurn = true;
    _clientText.clear();
    UpdateLetters("");
    if (PhoneTypedGame()) {
        _parts->KeyboardButton->GetNode().SetActive(true);
        // The turn is short: the keyboard opens by itself, the button only brings it back.
        if (keyboard == nullptr) {
            ShowKeyboard();
        }
    }
}

void KeyController::OnPlayerTurn(int /*id*/)
{
    if (UsePhoneKeyboard) {
        CloseKeyboard();
        if (TypedGame()) {
            _parts->KeyboardButton->GetNode().SetActive(false);
        }
    }
    // Cleared before UpdateLetters(""), so the empty row of another player's turn starts no
    // cursor. A cursor already blinking ends by itself when it next checks this flag.
    _isMyTurn = false;
    _clientText.clear();
    UpdateLetters("");
}

void KeyController::Update()
{
    // Letters come from the platform's text input, which follows the player's keyboard layout;
    // it is on only while they can be typed.
    const bool typing = TypedGame() && !UsePhoneKeyboard && _isMyTurn && !_gameEnded;
    // Set before the early return, so that the frame after a turn or match ends also switches
    // typing off.
    App().Input().SetTypingWanted(typing);
    if (!TypedGame() || PopupManager::TypingPaused() || !_isMyTurn || _gameEnded) {
        return;
    }
    if (UsePhoneKeyboard) {
        MobilePlayerTurnUpdate();
    } else {
        PCPlayerTurnUpdate();
    }
}

void KeyController::PCPlayerTurnUpdate()
{
    const Input& input = App().Input();
    // Text can arrive while no key is held, for instance from an input method, so both are asked.
    if (!input.AnyKeyHeld() && input.TextTyped().empty()) {
        return;
    }
    // Enter is handled first and ends the frame's work: the word goes out as it stood, without
    // letters arriving in the same frame.
    if (input.KeyDown(Key::Return) || input.KeyDown(Key::KeypadEnter)) {
        SubmitWord();
        return;
    }
    const Lobby* room = Room();
    const std::string letters = KeyCodeUtilities::TypedLetters(room != nullptr ? room->Language : 0, input.TextTyped());
    for (std::size_t offset = 0; offset < letters.size();) {
        // Each letter is added and announced by itself, so the room and the tiles see every step.
        // In a French room a typed "Œ" comes as "OE" and turns "C" into "CO" and then "COE", with
        // two events.
        const std::size_t next = Tazmerin::Utf8::NextBoundary(letters, offset);
        _clientText.append(letters, offset, next - offset);
        offset = next;
        OnClientTextChanged.Raise(_clientText);
    }
    if (input.KeyDown(Key::Backspace)) {
        // A fresh press removes one letter at once and restarts the hold timer, so time left from
        // an earlier hold cannot trigger a second removal.
        _spaceHoldTime = 0.0f;
        RemoveLastCharacter();
    }
    if (input.KeyHeld(Key::Backspace)) {
        // While the key is held the timer grows with the frame time, so the repeat rate hardly
        // depends on the frame rate; past the limit one letter goes and the count starts again.
        if (_spaceHoldTime > kHoldRepeatAt) {
            _spaceHoldTime = 0.0f;
            RemoveLastCharacter();
        } else {
            _spaceHoldTime += kHoldGrowth * App().Time().DeltaTime();
        }
    }
}

void KeyController::MobilePlayerTurnUpdate()
{
    if (keyboard == nullptr) {
        return;
    }
    switch (keyboard->Status()) {
    case KeyboardStatus::Done:
        // SubmitWord sends _clientText, which was filled in the last visible frame, so the
        // keyboard can be closed first. Confirming an empty text submits nothing and opens the
        // keyboard again.
        if (!keyboard->Text().empty()) {
            CloseKeyboard();
            _isMyTurn = false;
            SubmitWord();
        } else {
            ShowKeyboard();
        }
        return;
    case KeyboardStatus::Canceled:
    // Dismissing the keyboard does not end the turn, so it comes straight back.
    case KeyboardStatus::LostFocus:
        ShowKeyboard();
        return;
    case KeyboardStatus::Visible:
        break;
    }
    const std::string text = FilterPhoneText(keyboard->Text());
    // The filtered text is written back, so a digit disappears from the keyboard too and does not
    // return next frame. The keyboard keeps the case as typed; only _clientText is upper-cased.
    keyboard->SetText(text);
    _clientText = Upper(text);
    previousKeyboardString = text;
    OnClientTextChanged.Raise(_clientText);
}

void KeyController::LateUpdate()
{
    if (!_isMyTurn || _gameEnded || TypedGame()) {
        return;
    }
    WheelHandOver();
}

// After the frame's other work, as the wheel reported it: a word let go is submitted (the text taken
// over in an earlier frame), then the wheel's word becomes the client's text.
void KeyController::WheelHandOver()
{
    if (_parts->State->Wheel() == nullptr) {
        return;
    }
    if (_wheelSent) {
        // A release with a single letter is not submitted and leaves input open. The flag is
        // cleared either way, so one release is handled once.
        if (Tazmerin::Utf8::CodePointCount(_wheelOutput) >= kWheelMinimum) {
            SubmitWord();
        }
        _wheelSent = false;
    }
    // This runs every frame of the turn, so only a real difference is announced.
    if (_wheelOutput != _clientText) {
        _clientText = _wheelOutput;
        OnClientTextChanged.Raise(_clientText);
    }
}

void KeyController::RemoveLastCharacter()
{
    if (_clientText.empty()) {
        return;
    }
    // Cuts from the start of the last code point: "AŞ" has 3 bytes, the boundary before its end is
    // 1, and "A" remains. Removing a single byte would leave broken UTF-8.
    _clientText.erase(Tazmerin::Utf8::PreviousBoundary(_clientText, _clientText.size()));
    OnClientTextChanged.Raise(_clientText);
}

void KeyController::OnTextChanged(const std::string& text)
{
    // The on-screen keyboard path raises its text every visible frame; without this check each
    // frame would send a message and redraw the tiles.
    if (text == _previousText) {
        return;
    }
    _previousText = text;
    if (NetworkRoomEventListener* listener = _parts->Listener) {
        listener->SendWordChange(text);
    }
    UpdateLetters(text);
}

void KeyController::SubmitWord()
{
    if (_clientText.empty()) {
        return;
    }
    // Closed until the verdict arrives, so a second Enter cannot send the word again. The text
    // itself stays until OnSubmitWord clears it.
    _isMyTurn = false;
    if (NetworkRoomEventListener* listener = _parts->Listener) {
        listener->SubmitWord(_clientText);
    }
}

void KeyController::OnWordUpdate(const Responses::WordUpdateResponse& response)
{
    // The wheel shows the word only in another player's turn; in the player's own turn it is the
    // source of the word, and an update from the room could overwrite newer input.
    if (!TypedGame() && !_parts->State->IsMyTurn()) {
        if (RadialInputController* wheel = _parts->State->Wheel()) {
            wheel->SetText(response.Word);
        }
    }
    UpdateLetters(response.Word);
}

void KeyController::UpdateLetters(const std::string& text)
{
    CurrentLetters = WordProvider::Censor(text);
    if (_isMyTurn && CurrentLetters.empty()) {
        StartCoroutine(FocusIndicatorEnumerator());
    }
    // Tiles destroyed elsewhere leave empty references. They go first, because the loops below use
    // the remaining ones without a check.
    std::erase_if(instantiatedLetters, [](const Weak<Image>& tile) { return tile.Get() == nullptr; });
    const std::string shown = Upper(CurrentLetters);
    std::vector<std::string> characters;
    for (std::size_t offset = 0; offset < shown.size();) {
        const std::size_t next = Tazmerin::Utf8::NextBoundary(shown, offset);
        characters.push_back(shown.substr(offset, next - offset));
        offset = next;
    }
    // Surplus tiles go from the end and the others are reused: with five tiles and "CAT", two are
    // destroyed and three get their letters set again.
    while (instantiatedLetters.size() > characters.size()) {
        Destroy(instantiatedLetters.back()->GetNode());
        instantiatedLetters.pop_back();
    }
    // Characters beyond kMaxTiles get no tile. The sound belongs to a new tile, so it is heard
    // when the row grows, not when it shrinks.
    while (instantiatedLetters.size() < kMaxTiles && instantiatedLetters.size() < characters.size()) {
        Image* tile = _parts->LetterViewTemplate.Instantiate(*_parts->LetterContent);
        if (tile == nullptr) {
            break;
        }
        instantiatedLetters.emplace_back(tile);
        SoundManager::PlayAudio(Sounds::NewLetter, false, 0.5f, false, 1.0f);
    }
    const Lobby* room = Room();
    const std::size_t length = Tazmerin::Utf8::CodePointCount(CurrentLetters);
    // In length mode only the exact length counts: with a target of 5, four letters are short,
    // five are enough and six are short again. Otherwise any length from kLongWord up is enough.
    const bool longEnough = room != nullptr && room->Mode == kLengthMode ? length == _parts->State->TargetLength()
                                                                          : length >= kLongWord;
    // There may be fewer tiles than characters but never more, so counting by tiles keeps
    // characters[i] in range.
    for (std::size_t i = 0; i < instantiatedLetters.size(); ++i) {
        Image* tile = instantiatedLetters[i].Get();
        tile->SetColor(longEnough ? kLongEnoughColor : kShortColor);
        if (tile->GetNode().ChildCount() > 0) {
            if (Text* letter = tile->GetNode().Child(0).GetComponent<Text>()) {
                letter->SetText(characters[i]);
            }
        }
    }
    OnLettersShown.Raise(CurrentLetters);
}

Coroutine KeyController::FocusIndicatorEnumerator()
{
    // The condition is checked once per full blink, so the cursor can outlast the first letter by
    // up to two waits; the last line then leaves it blank.
    while (_isMyTurn && _clientText.empty()) {
        _parts->FocusIndicatorText->SetText("|");
        co_await WaitForSeconds(kBlinkSeconds);
        _parts->FocusIndicatorText->SetText("");
        co_await WaitForSeconds(kBlinkSeconds);
    }
    _parts->FocusIndicatorText->SetText("");
}

void KeyController::OnSubmitWord(const Responses::SubmitWordResponse& response)
{
    // A verdict that arrives after the match ended or after the turn moved on gives nothing back.
    if (response.Id == GameSetup::LocalPlayerId && !_gameEnded && _parts->State->IsMyTurn()) {
        // Reopened for accepted and refused words alike, and before UpdateLetters("") below, so
        // that the cursor starts blinking for the next try.
        _isMyTurn = true;
        if (PhoneTypedGame()) {
            ShowKeyboard();
        }
    }
    switch (response.FailType) {
    case 0:
        OnClientGuessedWord.Raise(response.SenderId, response.Word);
        // The reward is shown for any player's accepted word, not only the local one.
        if (!TypedGame()) {
            if (RadialInputController* wheel = _parts->State->Wheel()) {
                wheel->ShowReward(response.Word);
            }
        }
        break;
    case 1: OnClientGuessWrong.Raise(response.SenderId, response.Word); break;
    case 2: OnClientGuessSameWordUsed.Raise(response.SenderId, response.Word); break;
    case 3: OnClientGuessWrongLimited.Raise(response.SenderId, response.Word); break;
    default: break;
    }
    // Reached for every verdict, unknown codes included, and after the events, so the row is empty
    // for the next try.
    _parts->FocusIndicatorText->SetText("");
    _clientText.clear();
    UpdateLetters("");
}

void KeyController::OnGameEnd(const Responses::MatchWinnerResponse& /*response*/)
{
    if (UsePhoneKeyboard) {
        CloseKeyboard();
    }
    // OnSubmitWord and Update both check this flag, so a late verdict cannot reopen input. The
    // tiles are not redrawn here and keep the last word.
    _gameEnded = true;
    _isMyTurn = false;
    _clientText.clear();
}
