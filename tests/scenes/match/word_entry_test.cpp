// Word entry on the match screen: letters as the keyboard's layout types them, upper-cased by the
// room's culture, the tile row, its colours, censoring, the phone keyboard's text, and verdicts
// that give the turn back.
#include "match_scene.h"

#include "engine/core/input.h"
#include "engine/core/on_screen_keyboard.h"
#include "engine/services/log.h"
#include "engine/ui/image.h"
#include "match/length_controller.h"
#include "match/player_ui_view.h"
#include "match/word_provider.h"
#include "protocol/requests.h"
#include "support/shown_popups.h"
#include "ui/popups/question_popup.h"

namespace Tazmerin::Testing {
namespace {

namespace Requests = TazmerinServer::Common::Packets::Request;

class WordEntry : public MatchScene {
protected:
    // A match of two with the local player on turn.
    void MyTurn(std::uint8_t mode = 0, std::uint8_t language = 0, std::uint8_t target = 0)
    {
        // The room has to be open before the match can start in it. Mode and language belong to
        // the room, so they are fixed here for the whole test.
        OpenRoom(2, mode, language);
        StartMatchOf(2);
        // Starting the match already gives the local player the turn. A target other than 0 needs
        // a further turn message that carries it; 0 keeps the first turn as it is.
        if (target != 0) {
            Turn(kLocalId, 0, 10, 1, "KE", target);
        }
    }
    // Takes capital A to Z only, because the key is found by its distance from A: 'E' is A plus 4.
    // Each letter gets a frame of its own, so it is handled before the next one is pressed.
    void Type(std::string_view letters)
    {
        for (const char letter : letters) {
            harness.PressKey(static_cast<Engine::Key>(static_cast<int>(Engine::Key::A) + (letter - 'A')));
            harness.RunFrames(1);
        }
    }
    // Lists the words in the order they were sent, each being the word as it stood after a change.
    // Its back() is thus the latest state, and needs at least one change to have been sent.
    std::vector<std::string> SentChanges() const
    {
        std::vector<std::string> words;
        for (const auto& change : channel.Sent<Requests::WordChangeRequest>()) {
            words.push_back(change.Word);
        }
        return words;
    }
    std::size_t Tiles() { return harness.Get("LetterContent").ChildCount(); }
    // The index must be below Tiles(). The colour is that of the tile's own image, while the
    // letter sits in a text on the tile's first child.
    Engine::Color TileColor(std::size_t i) { return harness.Get("LetterContent").Child(i).GetComponent<Engine::Image>()->Color(); }
};

// A key press as another layout makes it: the key's position, and the text the layout types.
void PressTyping(Engine::Headless::Harness& harness, Engine::Key key, std::string text)
{
    // Key and text arrive together, as with a real key press. The text is moved into the callback
    // because that runs later, when the harness plays its queue.
    harness.QueueInput([key, text = std::move(text)](Engine::Input& input) {
        input.PressKey(key);
        input.AppendText(text);
    });
    // The release is queued apart from the press, and two frames are run so that both have been
    // played before the next key comes.
    harness.QueueInput([key](Engine::Input& input) { input.ReleaseKey(key); }, 1);
    harness.RunFrames(2);
}

TEST_F(WordEntry, LettersAreWhatTheLayoutTypesNotWhereTheKeysAre)
{
    MyTurn(0, 2);
    // The keys marked "cations" on a French keyboard, at the US positions C Q T I O N S.
    const std::vector<std::pair<Engine::Key, std::string>> azerty{
        {Engine::Key::C, "c"}, {Engine::Key::Q, "a"}, {Engine::Key::T, "t"}, {Engine::Key::I, "i"},
        {Engine::Key::O, "o"}, {Engine::Key::N, "n"}, {Engine::Key::S, "s"}};
    // Reading positions instead of text would spell "CQTIONS", since the French A lies on the US
    // Q.
    for (const auto& [key, text] : azerty) {
        PressTyping(harness, key, text);
    }
    EXPECT_EQ(keys->ClientText(), "CATIONS");
    EXPECT_EQ(SentChanges().back(), "CATIONS");
    // The tile row lights each letter as typed.
    ASSERT_EQ(Tiles(), 7u);
    EXPECT_EQ(harness.Get("LetterContent").Child(1).Child(0).GetComponent<Engine::Text>()->GetText(), "A");
    // Keys that type no letter of the room leave the word alone: digits, space, punctuation.
    PressTyping(harness, Engine::Key::Digit2, "é");
    // The accented letter goes into the word as plain E in this room, even though it comes from a
    // digit key.
    EXPECT_EQ(keys->ClientText(), "CATIONSE");
    for (Engine::Key key : {Engine::Key::Digit1, Engine::Key::Space, Engine::Key::Comma, Engine::Key::Quote}) {
        harness.PressKey(key);
        harness.RunFrames(2);
    }
    EXPECT_EQ(keys->ClientText(), "CATIONSE");
}

TEST_F(WordEntry, TheUsKeysOfTurkishLettersTypeNothingInAnEnglishRoom)
{
    MyTurn(0, 0);
    // These are the positions where a Turkish keyboard has its extra letters. On a US layout they
    // type punctuation, so neither the word nor the channel may see anything of them.
    for (Engine::Key key : {Engine::Key::Comma, Engine::Key::Period, Engine::Key::LeftBracket, Engine::Key::RightBracket,
                            Engine::Key::Semicolon, Engine::Key::Quote}) {
        harness.PressKey(key);
        harness.RunFrames(2);
    }
    EXPECT_EQ(keys->ClientText(), "");
    EXPECT_TRUE(SentChanges().empty());
    // Ordinary letters still arrive, which shows that the word above was empty because the keys
    // were refused and not because input was off.
    Type("KI");
    EXPECT_EQ(keys->ClientText(), "KI");
}

class LetterI : public WordEntry, public ::testing::WithParamInterface<std::pair<std::uint8_t, std::string>> {};

// Both forms of the letter are typed, dotted first. Room language 1 keeps them apart, i to İ and ı
// to I, giving "İI"; in the other languages listed both become a plain I.
TEST_P(LetterI, IsUpperCasedByTheRoomsCulture)
{
    MyTurn(0, GetParam().first);
    PressTyping(harness, Engine::Key::Quote, "i");
    PressTyping(harness, Engine::Key::I, "ı");
    EXPECT_EQ(keys->ClientText(), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Languages, LetterI,
                         ::testing::Values(std::pair<std::uint8_t, std::string>{0, "II"},
                                           std::pair<std::uint8_t, std::string>{1, "İI"},
                                           std::pair<std::uint8_t, std::string>{2, "II"},
                                           std::pair<std::uint8_t, std::string>{4, "II"}));

TEST_F(WordEntry, ATurkishKeyboardTypesTurkishLettersAndBackspaceErasesByLetter)
{
    MyTurn(0, 1);
    const std::vector<std::pair<Engine::Key, std::string>> turkishQ{
        {Engine::Key::Comma, "ö"}, {Engine::Key::Period, "ç"}, {Engine::Key::LeftBracket, "ğ"},
        {Engine::Key::RightBracket, "ü"}, {Engine::Key::Semicolon, "ş"}};
    for (const auto& [key, text] : turkishQ) {
        PressTyping(harness, key, text);
    }
    EXPECT_EQ(keys->ClientText(), "ÖÇĞÜŞ");
    // Each of these letters takes two bytes in UTF-8. Erasing a single byte would leave half of
    // the Ş behind, so the expected text is exactly one letter shorter.
    harness.PressKey(Engine::Key::Backspace);
    harness.RunFrames(1);
    EXPECT_EQ(keys->ClientText(), "ÖÇĞÜ");
}

TEST_F(WordEntry, TheTurnGoesOnUnderTheLeaveQuestion)
{
    MyTurn();
    harness.PressKey(Engine::Key::Escape);
    harness.RunFrames(2);
    ASSERT_NE(ShownPopup<QuestionPopup>(), nullptr);
    Type("EV");
    EXPECT_EQ(keys->ClientText(), "EV");
    // Takes the V away, so "EV" becomes "E" and the letters that follow make "ELA". Erasing has to
    // work under the popup just as typing does.
    harness.PressKey(Engine::Key::Backspace);
    harness.RunFrames(2);
    Type("LA");
    // Return sends the word and is no answer to the question.
    harness.PressKey(Engine::Key::Return);
    harness.RunFrames(2);
    const auto sent = channel.Sent<Requests::SubmitWordRequest>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Word, "ELA");
    // The question is still open and the scene still the match, so Return counted neither as a yes
    // nor as a no.
    EXPECT_NE(ShownPopup<QuestionPopup>(), nullptr);
    EXPECT_EQ(harness.App().Scenes().ActiveSceneName(), "Game");
}

TEST_F(WordEntry, TextInputIsOnOnlyDuringTheOwnTurn)
{
    OpenRoom(2);
    StartMatchOf(2);
    harness.RunFrames(1);
    EXPECT_TRUE(harness.App().Input().TextInputActive());
    // The turn passes to player 2. From here text input must be off, and keys pressed anyway must
    // change no word and send nothing.
    Turn(2, 1);
    harness.RunFrames(1);
    EXPECT_FALSE(harness.App().Input().TextInputActive());
    Type("AB");
    EXPECT_EQ(keys->ClientText(), "");
    EXPECT_TRUE(SentChanges().empty());
}

TEST_F(WordEntry, EnterSendsTheWordOnceAndNothingWhenEmpty)
{
    MyTurn();
    harness.PressKey(Engine::Key::Return);
    harness.RunFrames(1);
    EXPECT_TRUE(channel.Sent<Requests::SubmitWordRequest>().empty());
    // An empty word sends nothing and must not cost the player the turn.
    EXPECT_TRUE(keys->IsMyTurn());
    Type("ARABA");
    // The keypad's Enter submits just as Return does. Sending ends the turn on this side at once,
    // so the X and the second Return that follow have no effect and one request remains.
    harness.PressKey(Engine::Key::KeypadEnter);
    harness.RunFrames(1);
    Type("X");
    harness.PressKey(Engine::Key::Return);
    harness.RunFrames(1);
    const auto sent = channel.Sent<Requests::SubmitWordRequest>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Word, "ARABA");
}

class VerdictsGiveTheTurnBack : public WordEntry, public ::testing::WithParamInterface<std::uint8_t> {};

TEST_P(VerdictsGiveTheTurnBack, ForARejectedWordOfTheLocalPlayer)
{
    MyTurn();
    Type("ARABA");
    harness.PressKey(Engine::Key::Return);
    harness.RunFrames(1);
    // The turn is closed while the word waits for its verdict; the verdict is what opens it again.
    EXPECT_FALSE(keys->IsMyTurn());
    Verdict(kLocalId, GetParam(), "ARABA");
    EXPECT_TRUE(keys->IsMyTurn());
    // The rejected word is cleared together with its tiles, so the next letters start a new word,
    // "EV" and not "ARABAEV".
    EXPECT_EQ(Tiles(), 0u);
    Type("EV");
    EXPECT_EQ(keys->ClientText(), "EV");
}

INSTANTIATE_TEST_SUITE_P(FailTypes, VerdictsGiveTheTurnBack, ::testing::Values(1, 2, 3));

TEST_F(WordEntry, VerdictAfterTheTurnMovedOnGivesNothingBack)
{
    MyTurn();
    Type("ARABA");
    harness.PressKey(Engine::Key::Return);
    harness.RunFrames(1);
    // The turn moves on before the verdict arrives. The late rejection is still for the local
    // player, but it must not reopen a turn that now belongs to player 2.
    Turn(2, 1);
    Verdict(kLocalId, 1, "ARABA");
    EXPECT_FALSE(keys->IsMyTurn());
}

TEST_F(WordEntry, ALongWordShowsWholeInsideTheScreen)
{
    MyTurn();
    Responses::WordUpdateResponse update;
    // Both lengths must get one tile per letter, so kMaxTiles has to be at least 40 for this loop
    // to hold.
    for (const std::size_t length : {std::size_t{25}, std::size_t{40}}) {
        update.Word = std::string(length, 'A');
        Deliver(update);
        harness.RunFrames(2);
        ASSERT_EQ(Tiles(), length);
        const Engine::Rect area = harness.Get("LetterArea").WorldRect();
        for (std::size_t i = 0; i < Tiles(); ++i) {
            const Engine::Rect tile = harness.Get("LetterContent").Child(i).WorldRect();
            // Half a unit of slack on both edges allows for rounding when the row is scaled down
            // to fit.
            EXPECT_GE(tile.x, area.x - 0.5f) << length << " letters, tile " << i;
            EXPECT_LE(tile.x + tile.width, area.x + area.width + 0.5f) << length << " letters, tile " << i;
        }
    }
    // A short word keeps full-size tiles.
    update.Word = "AB";
    Deliver(update);
    harness.RunFrames(2);
    EXPECT_EQ(Tiles(), 2u);
    // Equal heights mean the row is not scaled. The shrinking used for the long words must be
    // undone once the word is short again.
    EXPECT_FLOAT_EQ(harness.Get("LetterContent").WorldRect().height, harness.Get("LetterArea").WorldRect().height);
    // Whatever the network sends, the row has an end; the word is kept whole.
    update.Word = std::string(100, 'A');
    Deliver(update);
    harness.RunFrames(2);
    // Only the number of tiles is capped. The stored word keeps its 100 letters, and as A is a
    // single byte, its size counts them directly.
    EXPECT_EQ(Tiles(), KeyController::kMaxTiles);
    EXPECT_EQ(keys->CurrentLetters.size(), 100u);
}

// A target of 0 means that no turn with a target is sent. The words must be plain capitals A to Z,
// because Type takes nothing else and the test compares the tile count with the word's size in
// bytes.
struct TileCase {
    std::uint8_t mode;
    std::uint8_t target;
    std::string word;
    bool longEnough;
};

class TileColours : public WordEntry, public ::testing::WithParamInterface<TileCase> {};

TEST_P(TileColours, MarkAWordThatIsLongEnough)
{
    MyTurn(GetParam().mode, 0, GetParam().target);
    Type(GetParam().word);
    ASSERT_EQ(Tiles(), GetParam().word.size());
    for (std::size_t i = 0; i < Tiles(); ++i) {
        EXPECT_EQ(TileColor(i), GetParam().longEnough ? KeyController::kLongEnoughColor : KeyController::kShortColor);
    }
}

// Mode 2 wants the target exactly: with 7, seven letters pass while six and eight do not. In mode
// 0 eight letters pass with a target of 7, and six pass without one; in mode 1 five are too few.
INSTANTIATE_TEST_SUITE_P(Modes, TileColours,
                         ::testing::Values(TileCase{2, 7, "KALEMLE", true}, TileCase{2, 7, "KALEML", false},
                                           TileCase{2, 7, "KALEMLER", false}, TileCase{0, 0, "KALEML", true},
                                           TileCase{1, 0, "KALEM", false}, TileCase{0, 7, "KALEMLER", true}));

TEST_F(WordEntry, BlockedWordsAreMaskedInTheRowAndOnTheSeatButSentAsTyped)
{
    MyTurn();
    // The provider reads its list on its own, so the test waits for it to finish before replacing
    // the list. A read that ended later could put the old words back.
    harness.SceneRoot().GetComponentInChildren<WordProvider>()->WaitUntilRead();
    EXPECT_FALSE(WordProvider::blackListWords.empty());
    WordProvider::blackListWords = {"KAKA"};
    Type("KAKA");
    // Masking touches what is displayed, one star per letter. The change sent to the server two
    // lines on must still carry the real word.
    EXPECT_EQ(keys->CurrentLetters, "****");
    EXPECT_EQ(harness.Get("LetterContent").Child(0).Child(0).GetComponent<Engine::Text>()->GetText(), "*");
    EXPECT_EQ(SentChanges().back(), "KAKA");
    // An accepted word is shown in two more places, on the seat and as the longest word, and both
    // have to mask it too.
    Verdict(kLocalId, 0, "KAKA");
    EXPECT_EQ(game->Seat(kLocalId)->LastThingTyped->GetText(), "****");
    EXPECT_EQ(TextOf("LongestWordText"), "****");
    // Another case than listed shows as typed.
    Verdict(2, 0, "kaka");
    EXPECT_EQ(game->Seat(2)->LastThingTyped->GetText(), "kaka");
}

TEST_F(WordEntry, CursorBlinksWhileTheWordIsEmpty)
{
    MyTurn();
    harness.RunFrames(1);
    EXPECT_EQ(TextOf("FocusIndicator"), "|");
    harness.Run(0.45);
    EXPECT_EQ(TextOf("FocusIndicator"), "");
    // One letter is enough to end the blinking, with the cursor left blank and not stuck in its
    // visible half.
    Type("A");
    harness.Run(1.0);
    EXPECT_EQ(TextOf("FocusIndicator"), "");
}

class PhoneText : public WordEntry, public ::testing::WithParamInterface<std::pair<std::uint8_t, std::string>> {};

TEST_P(PhoneText, IsFilteredAndUpperCasedByTheRoomsCulture)
{
    // Set before the turn starts, because the keyboard opens as part of the player getting the
    // turn.
    KeyController::UsePhoneKeyboard = true;
    MyTurn(0, GetParam().first);
    Engine::FakeOnScreenKeyboard* keyboard = harness.Keyboard();
    ASSERT_NE(keyboard, nullptr);
    keyboard->SetText("kedi1 ");
    harness.RunFrames(1);
    EXPECT_EQ(keys->ClientText(), GetParam().second);
    // The digit and the space are removed from the keyboard's own text as well, so that it agrees
    // with the word. Its letters stay in lower case; upper-casing applies to the word alone.
    EXPECT_EQ(keyboard->Text(), "kedi");
    EXPECT_EQ(SentChanges().back(), GetParam().second);
    // Done on the phone keyboard takes the place of Return and submits the word.
    keyboard->SetStatus(Engine::KeyboardStatus::Done);
    harness.RunFrames(1);
    const auto sent = channel.Sent<Requests::SubmitWordRequest>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Word, GetParam().second);
    // A rejection reopens the keyboard for another try.
    Verdict(kLocalId, 1, GetParam().second);
    // The keyboard is asked for anew because the earlier pointer belongs to the one that was
    // finished. The text starts empty, as the rejected word has been cleared.
    ASSERT_NE(harness.Keyboard(), nullptr);
    EXPECT_EQ(harness.Keyboard()->Text(), "");
}

INSTANTIATE_TEST_SUITE_P(Cultures, PhoneText,
                         ::testing::Values(std::pair<std::uint8_t, std::string>{1, "KEDİ"},
                                           std::pair<std::uint8_t, std::string>{0, "KEDI"}));

TEST_F(WordEntry, CancellingThePhoneKeyboardReopensIt)
{
    KeyController::UsePhoneKeyboard = true;
    MyTurn();
    Engine::FakeOnScreenKeyboard* first = harness.Keyboard();
    ASSERT_NE(first, nullptr);
    // The turn has already opened the keyboard once, so the count is taken here and compared by
    // difference.
    const int opened = harness.Backend().FakeKeyboards().OpenCount();
    first->SetStatus(Engine::KeyboardStatus::Canceled);
    harness.RunFrames(1);
    EXPECT_EQ(harness.Backend().FakeKeyboards().OpenCount(), opened + 1);
    EXPECT_NE(harness.Keyboard(), nullptr);
    EXPECT_TRUE(harness.Get("KeyboardButton").ActiveSelf());
}

TEST_F(WordEntry, ThePhoneKeyboardOpensByItselfOnEveryOwnTurn)
{
    KeyController::UsePhoneKeyboard = true;
    OpenRoom(2);
    StartMatchOf(2);
    ASSERT_NE(harness.Keyboard(), nullptr);
    Turn(2, 1);
    EXPECT_EQ(harness.Keyboard(), nullptr);
    // The next own turn: no tap on the keyboard button needed.
    Turn(kLocalId, 0);
    ASSERT_NE(harness.Keyboard(), nullptr);
    harness.Keyboard()->SetText("ev");
    harness.RunFrames(1);
    EXPECT_EQ(keys->ClientText(), "EV");
}

TEST_F(WordEntry, TheMissingPhoneBridgeIsLoggedOnceAndNotShown)
{
    Engine::ScopedLogCapture log;
    KeyController::UsePhoneKeyboard = true;
    MyTurn();
    harness.RunFrames(2);
    // A second room gives the message another chance to be logged. If it were remembered per
    // scene, two lines would be counted.
    OpenRoom(2);
    harness.RunFrames(2);
    EXPECT_EQ(harness.Find("PhoneKeyboardText"), nullptr);
    int said = 0;
    for (const auto& line : log.Lines()) {
        said += line.Text.find("Android bridge") != std::string::npos ? 1 : 0;
    }
    // No line at all is also accepted; what matters is that it is not repeated.
    EXPECT_LE(said, 1);
    for (const Engine::Text* text : harness.SceneRoot().GetComponentsInChildren<Engine::Text>()) {
        EXPECT_EQ(text->GetText().find("Android"), std::string::npos);
    }
}

TEST_F(WordEntry, OthersTypingIsShownAndTheLengthDisplayCountsIt)
{
    OpenRoom(2, 2);
    StartMatchOf(2);
    Turn(2, 1, 10, 1, "KE", 6);
    Responses::WordUpdateResponse update;
    update.Word = "KEDİ";
    Deliver(update);
    harness.RunFrames(1);
    // The word has four letters but five bytes, as İ takes two, so tiles have to be counted by
    // letter.
    EXPECT_EQ(Tiles(), 4u);
    // The target is 6 and four letters are there, so 2 remain. As the length does not yet match,
    // the display wears its mismatch colour.
    EXPECT_EQ(TextOf("LengthLabel"), "2");
    EXPECT_EQ(harness.Get<Engine::Image>("LengthObject").Color(), LengthController::kMismatchColor);
}

} // namespace
} // namespace Tazmerin::Testing
