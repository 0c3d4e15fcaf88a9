// The room's chat (rows, the send pause and its one warning, the badge and its sound, the
// 100-unit cut) and the gift celebration (queue, spacing, hearts, unknown senders).
#include <gtest/gtest.h>

#include "audio/sound_manager.h"
#include "engine/headless/recording_audio_device.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout_element.h"
#include "lobby/chat_controller.h"
#include "lobby/chat_message_view.h"
#include "lobby/lobby_gift_controller.h"
#include "protocol/requests.h"
#include "protocol/responses.h"
#include "protocol/utf8.h"
#include "scenes/lobby/lobby_scene_fixture.h"
#include "session/user_validator.h"

namespace Tazmerin::Testing {
namespace {

namespace Requests = TazmerinServer::Common::Packets::Request;
namespace Responses = TazmerinServer::Common::Packets::Response;
using Tovik::Tazmerin::Chat::ChatController;
using Tovik::Tazmerin::Chat::ChatMessageView;

// Both fixtures open a room of three players, hand it server responses through Deliver, and read
// the outcome from the nodes on screen. Chat tests also look at the requests kept by the channel
// and the sounds kept by a recording device. Pauses, the gift queue and the hearts depend on time,
// which passes only as the harness runs frames, so the lengths of the runs are part of what is
// tested. ChatCut reuses the chat fixture with a table of texts.
class RoomChat : public LobbyScene {
protected:
    void SetUp() override
    {
        LobbyScene::SetUp();
        // Done before the room opens, so sounds played from then on reach this fixture's device.
        // The chat controller is fetched only after OpenRoom.
        SoundManager::Configure(harness.App(), device, resources);
        OpenRoom(3);
        chat = controller->Chat.Get();
        ASSERT_NE(chat, nullptr);
    }
    void TearDown() override
    {
        // Reset comes first, while the device and resources given to SoundManager still exist;
        // they are members and go after TearDown.
        SoundManager::Reset();
        LobbyScene::TearDown();
    }

    // The rows in the list (messages and the warning), oldest first.
    std::vector<Engine::Node*> Rows()
    {
        std::vector<Engine::Node*> rows;
        for (Engine::Node& child : chat->MessageContent->Children()) {
            if (child.ActiveSelf()) {
                rows.push_back(&child);
            }
        }
        return rows;
    }
    std::string RowText(Engine::Node& row) { return row.GetComponent<ChatMessageView>()->Text->GetText(); }
    int Plays(std::string_view clip)
    {
        int count = 0;
        for (const auto& play : device.Plays()) {
            // Matches by prefix, so a clip whose name carries an ending after "new_message" or
            // "typing" counts too.
            count += play.ClipName.starts_with(clip) ? 1 : 0;
        }
        return count;
    }
    // Replaces the field's whole text rather than adding to it, and sets off the typing sound as
    // the tests below expect.
    void Type(const std::string& text) { chat->Input->SetText(text); }

    // The device reads the harness's manual clock, so plays are timed in test time rather than
    // real time. The harness belongs to the base class and is built before this member.
    Engine::Headless::RecordingAudioDevice device{[this] { return harness.Backend().ManualTime().Now(); }};
    Engine::Resources resources;
    ChatController* chat = nullptr;
};

TEST_F(RoomChat, ElevenMessagesLeaveTheTenNewest)
{
    // Sends m0 to m10, one more than the list holds, so only m0 has to go.
    for (int i = 0; i < 11; ++i) {
        Deliver(Responses::ChatMessageResponse{.Id = 2, .Message = "m" + std::to_string(i)});
    }
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), ChatController::kMaxRows);
    EXPECT_EQ(RowText(*rows.front()), "m1");
    EXPECT_EQ(RowText(*rows.back()), "m10");
}

TEST_F(RoomChat, OwnAndOthersMessagesUseTheirRowsAndShowMarkupLiterally)
{
    chat->Toggle();
    Type("<b>selam</b>");
    // No response is delivered for the player's own message: sending alone must add its row.
    chat->SendMessage();
    Deliver(Responses::ChatMessageResponse{.Id = 2, .Message = "<color=red>hi</color>"});
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->Name(), "LocalMessageView");
    EXPECT_EQ(rows[1]->Name(), "MessageView");
    EXPECT_EQ(RowText(*rows[0]), "<b>selam</b>");
    // With rich text off the label cannot read the tags as formatting, so they show as typed. The
    // request below carries them unchanged too.
    EXPECT_FALSE(rows[1]->GetComponent<ChatMessageView>()->Text->RichText());
    EXPECT_EQ(rows[1]->GetComponent<ChatMessageView>()->NameText->GetText(), "Oyuncu 2");
    const auto sent = channel.Sent<Requests::ChatMessageRequest>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Message, "<b>selam</b>");
}

TEST_F(RoomChat, AReceivedMessageIsShownAsTheMessageRuleGivesIt)
{
    // Braces, tags and brackets, Turkish letters, and a code point of four bytes: kinds of text a
    // formatter or a byte-wise filter could spoil.
    const std::vector<std::string> texts = {"{0} <i>x</i> [b]", "Çok güzel, ğüşöı!", "\xF0\x9F\x92\xA3 boom"};
    for (const std::string& text : texts) {
        Deliver(Responses::ChatMessageResponse{.Id = 2, .Message = text});
    }
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), texts.size());
    for (std::size_t index = 0; index < texts.size(); ++index) {
        std::string validated;
        ASSERT_TRUE(UserValidator::CheckPlayerMessageIsValid(texts[index], validated));
        EXPECT_EQ(RowText(*rows[index]), validated);
        // Without this, a rule that altered the text would pass as long as the row showed the same
        // alteration.
        EXPECT_EQ(validated, texts[index]);
    }
}

TEST_F(RoomChat, ALongMessageThatCameWhileClosedIsAsTallAsItsLinesOnceOpened)
{
    Deliver(Responses::ChatMessageResponse{.Id = 2, .Message = "kısa"});
    std::string text;
    for (int word = 0; word < 14; ++word) {
        // Fourteen words of seven characters make 98, enough to wrap yet below the limit of 100.
        text += "kelime ";
    }
    Deliver(Responses::ChatMessageResponse{.Id = 2, .Message = text});
    chat->Toggle();
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    // Read straight after Toggle without running a frame, so the row's height must be right by the
    // time the panel has opened.
    const auto height = [](Engine::Node& row) { return row.GetComponent<Engine::LayoutElement>()->PreferredHeight(); };
    EXPECT_GT(height(*rows[1]), height(*rows[0]));
}

TEST_F(RoomChat, AMessageFromSomeoneNotInTheRoomIsNotShown)
{
    // The room holds players 1 to 3. An unknown sender must add neither a row nor a count on the
    // badge.
    Deliver(Responses::ChatMessageResponse{.Id = 42, .Message = "ghost"});
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(chat->NewMessages(), 0);
}

TEST_F(RoomChat, SendingTwiceInAPauseSendsOnceAndWarnsOnce)
{
    chat->Toggle();
    Type("bir");
    // This first send starts the pause. The second adds the warning and the third, still within
    // the pause, adds nothing, which leaves two rows: "bir" and the warning.
    harness.PressKey(Engine::Key::Return);
    harness.RunFrames(2);
    Type("iki");
    harness.PressKey(Engine::Key::Return);
    harness.RunFrames(2);
    Type("üç");
    chat->SendMessage();
    EXPECT_EQ(channel.Sent<Requests::ChatMessageRequest>().size(), 1u);
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1]->Name(), "WarningObject");
    harness.Run(2.0);
    EXPECT_EQ(Rows().size(), 1u) << "the warning goes with the pause";
    // Nothing is typed again, so this send relies on the refused text having stayed in the field.
    chat->SendMessage();
    EXPECT_EQ(channel.Sent<Requests::ChatMessageRequest>().size(), 2u);
}

TEST_F(RoomChat, ReopeningDuringThePauseRemovesTheWarningAndAllowsSending)
{
    chat->Toggle();
    Type("bir");
    chat->SendMessage();
    Type("iki");
    chat->SendMessage();
    ASSERT_EQ(Rows().size(), 2u);
    // Closing and opening again with no frame in between shows that the toggle itself ends the
    // pause, not the passing of time.
    chat->Toggle();
    chat->Toggle();
    EXPECT_EQ(Rows().size(), 1u);
    EXPECT_FALSE(chat->SendPaused());
    chat->SendMessage();
    EXPECT_EQ(channel.Sent<Requests::ChatMessageRequest>().size(), 2u);
}

TEST_F(RoomChat, TheBadgeCountsMessagesWhileClosedWithASoundEach)
{
    for (int i = 0; i < 3; ++i) {
        Deliver(Responses::ChatMessageResponse{.Id = 3, .Message = "x"});
    }
    EXPECT_TRUE(chat->NewMessagesCircle->ActiveSelf());
    EXPECT_EQ(chat->ChatNewMessageCount->GetText(), "3");
    EXPECT_EQ(Plays("new_message"), 3);
    chat->Toggle();
    EXPECT_FALSE(chat->NewMessagesCircle->ActiveSelf());
    Deliver(Responses::ChatMessageResponse{.Id = 3, .Message = "open"});
    EXPECT_EQ(Plays("new_message"), 3) << "no sound while the panel is open";
    // Opening cleared the count and the message read while open was not added, so the next one
    // after closing shows 1 rather than 5.
    chat->Toggle();
    Deliver(Responses::ChatMessageResponse{.Id = 3, .Message = "y"});
    EXPECT_EQ(chat->ChatNewMessageCount->GetText(), "1");
}

TEST_F(RoomChat, TypingPlaysItsSoundOnlyWhileOpen)
{
    chat->Toggle();
    Type("a");
    EXPECT_EQ(Plays("typing"), 1);
    chat->Toggle();
    // The text does change here, so the silence comes from the panel being closed.
    Type("ab");
    EXPECT_EQ(Plays("typing"), 1);
}

struct CutCase {
    const char* name;
    std::string text;
    // The expected length of the sent message in UTF-16 units, not in bytes or letters.
    std::size_t units;
};

// Takes the parameter through WithParamInterface because RoomChat already derives from
// ::testing::Test; TestWithParam would bring in a second copy of it.
class ChatCut : public RoomChat, public ::testing::WithParamInterface<CutCase> {};

TEST_P(ChatCut, SendsAndShowsAtMostAHundredUnitsAndNeverHalfAPair)
{
    chat->Toggle();
    Type(GetParam().text);
    chat->SendMessage();
    const auto sent = channel.Sent<Requests::ChatMessageRequest>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(TazmerinServer::Common::Utf16Length(sent[0].Message), GetParam().units);
    // Cleaning would change text that ended in a broken code point, so equality shows that the cut
    // fell between two.
    EXPECT_EQ(TazmerinServer::Common::SanitizeUtf8(sent[0].Message), sent[0].Message) << "whole code points only";
    // rfind with position 0 can match only at the start, which makes it a prefix check.
    EXPECT_EQ(GetParam().text.rfind(sent[0].Message, 0), 0u) << "a prefix of what was typed";
    EXPECT_EQ(RowText(*Rows().back()), sent[0].Message);
}

std::string Repeat(std::string_view piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

// "ş" takes two bytes but one unit, so 120 of them are cut to 100 letters and not to 50. Each
// emoji is a surrogate pair of two units: 60 make 120, and 50 of them fill the 100 exactly.
INSTANTIATE_TEST_SUITE_P(Texts, ChatCut,
                         ::testing::Values(CutCase{"Ascii150", Repeat("a", 150), 100},
                                           CutCase{"Turkish120", Repeat("ş", 120), 100},
                                           // 99 units, then a pair that would end at 101: it goes whole.
                                           CutCase{"PairAtTheEdge", Repeat("a", 99) + Repeat("\U0001F600", 3), 99},
                                           CutCase{"Pairs", Repeat("\U0001F600", 60), 100},
                                           CutCase{"Short", "merhaba", 7}),
                         [](const auto& info) { return std::string(info.param.name); });

class RoomGifts : public LobbyScene {
protected:
    void SetUp() override
    {
        LobbyScene::SetUp();
        OpenRoom(3);
        gifts = harness.SceneRoot().GetComponentInChildren<LobbyGiftController>();
        ASSERT_NE(gifts, nullptr);
    }
    int Hearts()
    {
        int count = 0;
        for (const Engine::Node& child : gifts->GiftContent->Children()) {
            // A destroyed heart may stay among the children for a while, so those on their way out
            // are not counted.
            count += child.ActiveSelf() && !child.BeingDestroyed() ? 1 : 0;
        }
        return count;
    }
    std::string Sender() { return gifts->_giftOwnerName->GetText(); }

    LobbyGiftController* gifts = nullptr;
};

TEST_F(RoomGifts, GiftsAtOnceAreShownInOrderFourSecondsApart)
{
    Deliver(Responses::GiftPlayerResponse{.Sender = 2, .Target = 1});
    Deliver(Responses::GiftPlayerResponse{.Sender = 3, .Target = 1});
    Deliver(Responses::GiftPlayerResponse{.Sender = 1, .Target = 2});
    // The runs add up to 1.05, 4.95, 5.15 and 9.15 seconds. The first gift must be up by 1.05 and
    // still there at 4.95, the second there at 5.15 and the third at 9.15, which brackets the
    // four-second spacing.
    harness.Run(1.05);
    EXPECT_EQ(Sender(), "Oyuncu 2");
    harness.Run(3.9);
    EXPECT_EQ(Sender(), "Oyuncu 2");
    harness.Run(0.2);
    EXPECT_EQ(Sender(), "Oyuncu 3");
    harness.Run(4.0);
    EXPECT_EQ(Sender(), "Oyuncu 1");
    EXPECT_EQ(gifts->QueuedCount(), 0u);
}

TEST_F(RoomGifts, EachCelebrationMakesTwelveHeartsThatLastASecond)
{
    // Counts the hearts as they are made, and keeps when each was.
    std::vector<double> madeAt;
    // The original is copied out because the field is overwritten next; a wrapper that went
    // through the field would call itself without end.
    const Engine::Template<Engine::Image> original = gifts->GiftHeartTemplate;
    gifts->GiftHeartTemplate = Engine::Template<Engine::Image>([&, original](Engine::Node& parent) -> Engine::Image& {
        madeAt.push_back(harness.Time().ElapsedTime());
        return *original.Instantiate(parent);
    });
    Deliver(Responses::GiftPlayerResponse{.Sender = 2, .Target = 1});
    int most = 0;
    // One frame at a time, since a longer run could step over the moment when the most hearts are
    // up.
    for (int frame = 0; frame < 60 * 5; ++frame) {
        harness.RunFrames(1);
        most = std::max(most, Hearts());
        // Checked only once a heart has been made, and up to 0.95 seconds after it, which leaves a
        // margin of a few frames before its second is over.
        if (!madeAt.empty() && harness.Time().ElapsedTime() < madeAt.front() + 0.95) {
            EXPECT_GE(Hearts(), 1) << "the first heart lasts its second";
        }
    }
    // The total made is checked apart from the peak: hearts overlap in time, so the peak alone
    // could miss some or hide extra ones.
    EXPECT_EQ(madeAt.size(), static_cast<std::size_t>(LobbyGiftController::kHeartCount));
    EXPECT_EQ(Hearts(), 0);
    EXPECT_LE(most, LobbyGiftController::kHeartCount);
}

TEST_F(RoomGifts, TheBannerNamesWhomTheGiftIsFor)
{
    // The third player, the target of the first gift, gets a name with both markup and a
    // placeholder, to show that neither is interpreted when it is put into the banner's sentence.
    room->Players[2]->UserName = "<b>Şükrü</b> {0}";
    Deliver(Responses::GiftPlayerResponse{.Sender = 2, .Target = 3});
    Deliver(Responses::GiftPlayerResponse{.Sender = 3, .Target = 1});
    Deliver(Responses::GiftPlayerResponse{.Sender = 1, .Target = 42});
    harness.Run(1.05);
    EXPECT_EQ(Sender(), "Oyuncu 2");
    EXPECT_EQ(gifts->GiftTargetName->GetText(), Language::Get("GIFT_FOR", {"<b>Şükrü</b> {0}"}));
    // The expected text above comes from the same Language::Get call, so this separate search is
    // what proves the tags survive it.
    EXPECT_NE(gifts->GiftTargetName->GetText().find("<b>Şükrü</b>"), std::string::npos) << "shown literally";
    harness.Run(4.0);
    EXPECT_EQ(gifts->GiftTargetName->GetText(), Language::Get("GIFT_FOR", {"Oyuncu 1"}));
    // A gift for someone who has gone meanwhile names nobody.
    harness.Run(4.0);
    // Only the sender has to be in the room for a gift to be celebrated; an unknown target leaves
    // its line empty.
    EXPECT_EQ(Sender(), "Oyuncu 1");
    EXPECT_EQ(gifts->GiftTargetName->GetText(), "");
}

TEST_F(RoomGifts, AGiftFromSomeoneNotInTheRoomIsDropped)
{
    Deliver(Responses::GiftPlayerResponse{.Sender = 42, .Target = 1});
    // Checked before the clock is run, so the gift must be refused on arrival rather than taken
    // from the queue later.
    EXPECT_EQ(gifts->QueuedCount(), 0u);
    // Two seconds is well past the 1.05 by which a valid gift is on screen, so an empty banner
    // here means that none is coming.
    harness.Run(2.0);
    EXPECT_EQ(Sender(), "");
    EXPECT_EQ(Hearts(), 0);
}

} // namespace
} // namespace Tazmerin::Testing
