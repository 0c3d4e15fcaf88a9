// The popups the menu opens and what their answers do: the avatar choice, the display name,
// the word suggestion, the code, the community link, the settings, and the settings' sign-out
// and account deletion, with the banners that confirm what was done.
#include "signin/menu_controller.h"

#include "engine/core/node.h"
#include "engine/services/culture_text.h"
#include "engine/services/url_opener.h"
#include "engine/ui/text.h"
#include "net/packet_channel.h"
#include "progression/avatars/select_avatar_popup.h"
#include "protocol/requests.h"
#include "protocol/utf8.h"
#include "session/game_setup.h"
#include "session/localization/language.h"
#include "session/user_data.h"
#include "signin/menu_parts.h"
#include "signin/menu_settings_popup.h"
#include "signin/suggest_word_popup.h"
#include "session/user_validator.h"
#include "ui/overlay/canvas_utilities.h"
#include "ui/popups/enter_input_popup.h"
#include "ui/popups/popup_elements.h"
#include "ui/popups/popup_manager.h"
#include "ui/popups/question_popup.h"

using namespace Tazmerin::Engine;
using namespace MenuParts;
namespace Requests = TazmerinServer::Common::Packets::Request;
namespace Responses = TazmerinServer::Common::Packets::Response;

namespace {

// Lower case for ASCII letters; the protected name is plain ASCII.
std::string ToLower(std::string text)
{
    for (char& c : text) {
        // Works byte by byte: the bytes of a multi-byte UTF-8 character all lie above the ASCII
        // range, so letters such as "Ç" pass through unchanged and are never split.
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

} // namespace

void MenuController::ShowAvatarChoice(std::function<void(MenuController& controller, int avatarId)> onChosen)
{
    ShowAnsweredPopup(*this, std::make_shared<SelectAvatarPopup>(), std::move(onChosen));
}

void MenuController::ChangeAvatar()
{
    ShowAvatarChoice([](MenuController& controller, int index) {
        // Keeps the low eight bits, so the stored id lies between 0 and 255: 7 stays 7, 300 would
        // become 44. The profile is written first because UpdatePlayerProfile is called without
        // the id.
        UserData::User().AvatarId = static_cast<std::int16_t>(index & 0xFF);
        controller.UpdatePlayerProfile();
    });
}

void MenuController::ChangeName()
{
    // The price goes to the popup alone; the request sent later by SubmitDisplayName carries just
    // the name.
    auto popup = std::make_shared<EnterInputPopup>(Language::Get("CHANGE_USERNAME_POPUP"), UserData::User().UserName, "",
                                                   true, kNameChangePrice);
    ShowAnsweredPopup(*this, std::move(popup), [](MenuController& menu, const std::string& name) { menu.SubmitDisplayName(name); });
}

void MenuController::SubmitDisplayName(const std::string& name)
{
    // An unchanged name ends here, before validation, so it brings neither a request nor a
    // refusal.
    if (name == UserData::User().DisplayName) {
        return;
    }
    if (!UserValidator::IsValidName(name)) {
        // NameRefusal yields a text key rather than a finished message, so it goes through
        // Language::Get.
        PopupManager::Show(Language::Get(std::string(UserValidator::NameRefusal(name))));
        return;
    }
    // The profile isn't touched here: the new name is only requested, and the answer reaches
    // UpdateDisplayName through the subscription made in OnEnable.
    if (PacketChannel* channel = SendChannel()) {
        channel->SendPacket(Requests::UpdateDisplayNameRequest{.DisplayName = name});
    }
}

void MenuController::OnSuggestWordClicked()
{
    ShowAnsweredPopup(*this, std::make_shared<SuggestWordPopup>(),
                      [](MenuController& menu, const std::string& word, std::uint8_t language) { menu.SuggestWord(word, language); });
}

void MenuController::SuggestWord(const std::string& word, std::uint8_t language)
{
    // Counted in UTF-16 units, not bytes: "çığ" is six bytes in UTF-8 but has length 3. Both
    // limits are inclusive, so 2 and 19 pass while 1 and 20 are refused.
    const std::size_t length = TazmerinServer::Common::Utf16Length(word);
    if (length < kMinSuggestionLength || length > kMaxSuggestionLength) {
        PopupManager::Show(Language::Get("SUGGEST_WORD_LENGTH_ERROR"));
        return;
    }
    // The culture matters for the letter i: "in" becomes "İN" under Turkish rules and "IN" under
    // English ones. Any language other than 0 is treated as Turkish here.
    const std::string upper = Tazmerin::Engine::ToUpper(word, language != 0 ? "tr-TR" : "en-US");
    // The confirming banner is inside this branch, so without a connection the player isn't told
    // that the word was sent.
    if (PacketChannel* channel = SendChannel()) {
        channel->SendPacket(Requests::SuggestWordRequest{.Language = language, .Word = upper});
        // The server does not answer a stored suggestion; a refusal still comes as a failure.
        ShowFeedback(Language::Get("SUGGEST_WORD_SENT"));
    }
}

void MenuController::EnterCode()
{
    auto popup = std::make_shared<EnterInputPopup>(Language::Get("CODE"), "", "");
    // Adds the hint line to the popup's content. ShowAnsweredPopup sets only OnSubmit, so this
    // callback is still in place when the popup is shown.
    popup->OnInitialize = [](IPopupManager& manager, Node& content) {
        if (PopupText* hint = manager.InstantiateElement<PopupText>(content)) {
            hint->Initialize(Language::Get("JOINDISCORD_FORCODE"), TextAnchor::UpperLeft);
            if (Text* text = hint->TextComponent()) {
                text->SetFontSize(15);
            }
        }
    };
    ShowAnsweredPopup(*this, std::move(popup), [](MenuController& menu, const std::string& code) { menu.SubmitCode(code); });
}

void MenuController::SubmitCode(const std::string& code)
{
    if (IsBlank(code)) {
        PopupManager::Show(Language::Get("CODE_EMPTY"));
        return;
    }
    // Measured in UTF-16 units; a code of exactly kMaxCodeLength still goes through. The code is
    // sent as typed, with any surrounding spaces.
    if (TazmerinServer::Common::Utf16Length(code) > kMaxCodeLength) {
        return;
    }
    if (PacketChannel* channel = SendChannel()) {
        // Raised before the send, so the flag is already up whenever the answer is handled. It is
        // what lets OnUserDataUpdate take the next update as the code's result.
        _codePending = true;
        channel->SendPacket(Requests::CheatCodeRequest{.Code = code});
    }
}

void MenuController::OnUserDataUpdate(const Responses::UpdateUserData& response)
{
    // Updates can concern other players or awards that have nothing to do with a code. Only one
    // that carries the local player's id while a code is pending gets a banner.
    if (!_codePending || response.Id != Tovik::Tazmerin::Session::GameSetup::LocalPlayerId) {
        return;
    }
    // Lowered at once, so one code gives one banner and later updates pass silently.
    _codePending = false;
    ShowFeedback(Language::Get("CODE_REDEEMED", {static_cast<int>(response.Coin), static_cast<int>(response.Emerald),
                                                 static_cast<int>(response.XP)}));
}

void MenuController::OnJoinDiscordClicked()
{
    if (CommunityLink.empty()) {
        return;
    }
    // With no opener there is no outcome to wait for, so the address is shown right away.
    if (UrlOpener == nullptr) {
        ShowCommunityAddress();
        return;
    }
    // The outcome may not be known yet; the handle is kept so that Update can check it each frame.
    _communityOpening = UrlOpener->Open(CommunityLink);
}

// The address in a field, where it can be selected and copied.
void MenuController::ShowCommunityAddress()
{
    // Must be dropped here: Update would otherwise see the same failure in every frame and open
    // the popup again.
    _communityOpening.reset();
    auto popup = std::make_shared<EnterInputPopup>(Language::Get("COMMUNITY_LINK_NOT_OPENED"), CommunityLink, "");
    // Shown without an answer handler, because the field only offers the address for copying.
    ShowPopup(std::move(popup));
}

void MenuController::ShowFeedback(std::string text)
{
    if (CanvasUtilities* overlay = CanvasUtilities::Instance()) {
        overlay->ShowNotification(std::move(text), kFeedbackSeconds);
        // The return is needed as well as the branch: text has been moved from, so falling through
        // would show a popup with unreliable content.
        return;
    }
    PopupManager::Show(std::move(text));
}

void MenuController::OnMenuSettingsClicked()
{
    auto popup = std::make_shared<MenuSettingsPopup>();
    // A weak reference, so a popup that outlives the menu finds it gone instead of holding a
    // dangling pointer.
    popup->Menu = Weak<MenuController>(this);
    ShowPopup(std::move(popup));
}

void MenuController::AskToSignOut(std::function<void()> onConfirmed)
{
    auto question = std::make_shared<QuestionPopup>(Language::Get("RUSURE_LOGOUT"));
    question->AnswersKeys = true;
    Weak<MenuController> self(this);
    // Doesn't use ShowAnsweredPopup, which drops the answer once its owner is gone. Here
    // onConfirmed must run after a yes even then, so that the caller can close its popup; only the
    // request depends on the controller and its channel.
    question->OnSubmit = [self, onConfirmed = std::move(onConfirmed)] {
        MenuController* controller = self.Get();
        if (PacketChannel* channel = controller != nullptr ? controller->SendChannel() : nullptr) {
            channel->SendPacket(Requests::LogoutRequest{});
        }
        if (onConfirmed) {
            onConfirmed();
        }
    };
    ShowPopup(std::move(question));
}

bool MenuController::IsProtectedAccount() const
{
    // Needed because find with an empty string matches at position 0 of any text, which would make
    // every account protected.
    if (ProtectedAccountName.empty()) {
        return false;
    }
    const PlayerData& user = UserData::User();
    // Only the account's names are lower-cased, so ProtectedAccountName has to be lower case
    // already. The match is a substring: with "root", both "Root" and "MyRoot7" are protected,
    // while "Rot" is not.
    return ToLower(user.DisplayName).find(ProtectedAccountName) != std::string::npos ||
           ToLower(user.UserName).find(ProtectedAccountName) != std::string::npos;
}

void MenuController::AskToDeleteAccount(std::function<void()> onConfirmed)
{
    // Checked before the question is made, so a protected account never gets as far as a yes.
    if (IsProtectedAccount()) {
        PopupManager::Show(Language::Get("PROTECTED_ACCOUNT_DELETE"));
        return;
    }
    auto question = std::make_shared<QuestionPopup>(Language::Get("ARE_YOU_SURE_DELETE"));
    question->AnswersKeys = true;
    Weak<MenuController> self(this);
    question->OnSubmit = [self, onConfirmed = std::move(onConfirmed)] {
        // Set before onConfirmed runs, so the caller's code already sees the signed-out state.
        UserData::LoggedIn = false;
        UserData::LogOut = true;
        if (onConfirmed) {
            onConfirmed();
        }
        MenuController* controller = self.Get();
        PacketChannel* channel = controller != nullptr ? controller->SendChannel() : nullptr;
        const std::string digest = DigestPassword(DevicePassword());
        // A channel can only come from a living controller, so testing the channel also covers the
        // use of controller below. An empty digest sends nothing and leaves _deletionPending as it
        // was.
        if (channel != nullptr && !digest.empty()) {
            // The server answers a deletion as a sign-out; this tells the two apart.
            controller->_deletionPending = true;
            channel->SendPacket(Requests::RemoveAccountRequest{digest});
        }
    };
    ShowPopup(std::move(question));
}
