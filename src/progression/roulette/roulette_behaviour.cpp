/*
 * Runs the avatar roulette: the player selects a box, sees the avatars in it and pays emeralds for
 * one the server picks. SelectBox is the centre of it, for it sets the id, price and index that
 * RouletteSkin and SelectedComplete read later, and rebuilds the content pictures. A purchase
 * locks the controls until the listener reports an unlocked avatar or a refusal. ShowCompleteness
 * then derives the start button's state afresh from the selection and the pending answer.
 */
#include "progression/roulette/roulette_behaviour.h"

#include <algorithm>

#include "engine/core/application.h"
#include "engine/core/node.h"
#include "engine/services/log.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/node_tweens.h"
#include "engine/ui/text.h"
#include "net/network_room_event_listener.h"
#include "net/tazmerin_network_manager.h"
#include "progression/avatars/avatar_unlock.h"
#include "session/localization/language.h"
#include "session/user_data.h"
#include "ui/popups/popup_manager.h"

using namespace Tazmerin::Engine;
namespace Requests = TazmerinServer::Common::Packets::Request;
namespace Responses = TazmerinServer::Common::Packets::Response;

namespace {

// Image colours multiply the sprite: black leaves just its shape, white leaves it unchanged.
constexpr Color kSilhouette{0.0f, 0.0f, 0.0f, 1.0f};
constexpr Color kOwnColours{1.0f, 1.0f, 1.0f, 1.0f};

} // namespace

void RouletteBehaviour::Awake() { RequireBound(_parts.has_value(), "RouletteBehaviour"); }

void RouletteBehaviour::Start()
{
    NetworkRoomEventListener* listener = Listener != nullptr ? Listener : TazmerinNetworkManager::EventListener();
    if (listener != nullptr) {
        _unlockHandler = listener->OnUnlockedAvatar.Subscribe(
            [this](const Responses::UnlockAvatarResponse& response) { OnUnlockedAvatar(response); });
        _failureHandler = listener->OnOperationFail.Subscribe([this](const std::string&) { OnRefused(); });
    }
    _clickHandlers.push_back(_parts->StartRouletteButton->OnClick.Subscribe([this] { RouletteSkin(); }));
    // Hidden before the boxes are made, because selecting the first box shows it again. Without
    // boxes it stays hidden.
    _parts->StartRouletteButton->GetNode().SetActive(false);
    _clickHandlers.push_back(_parts->BackButton->OnClick.Subscribe([this] { OnBackClicked(); }));
    MakeBoxViews();
}

void RouletteBehaviour::MakeBoxViews()
{
    if (Boxes.empty()) {
        Log::Error("The roulette has no boxes to show");
    }
    for (std::size_t i = 0; i < Boxes.size(); ++i) {
        WheelOfFortuneBoxView* view = _parts->BoxViewTemplate.Instantiate();
        if (view == nullptr) {
            return;
        }
        const WheelOfFortuneBoxScriptable& box = Boxes[i];
        const int index = static_cast<int>(i);
        view->GetNode().SetName("WheelOfFortuneBoxView " + std::to_string(index));
        if (Node* marker = view->Selection.Get()) {
            marker->SetActive(false);
        }
        if (Text* price = view->Text.Get()) {
            price->SetText(std::to_string(box.Price));
        }
        if (Image* icon = view->Image.Get()) {
            icon->SetSprite(box.Icon);
        }
        Node& node = view->GetNode();
        node.SetLocalScale(Vector3::Zero());
        // The delays run in sequence: the first box grows at once, the third after two staggers.
        DOScale(node, kRestingScale, kGrowSeconds).SetDelay(static_cast<float>(i) * kGrowStaggerSeconds);
        if (CanvasGroup* group = view->CanvasGroup.Get()) {
            group->SetAlpha(kRestingOpacity);
        }
        if (Button* button = view->Button.Get()) {
            // Holds the view weakly, so a click that comes after the view is gone does nothing.
            _clickHandlers.push_back(button->OnClick.Subscribe([this, index, weak = Weak<WheelOfFortuneBoxView>(view)] {
                if (WheelOfFortuneBoxView* clicked = weak.Get()) {
                    SelectBox(index, *clicked);
                }
            }));
        }
        _views.emplace_back(view);
        // The first box is selected straight away, so the price, the content and the start button
        // have values before the first click.
        if (i == 0) {
            SelectBox(0, *view);
        }
    }
}

// Moves the highlight to `view` and makes box `index` the one to buy. An index outside Boxes
// changes nothing. Selecting the current box again skips the shrinking but still rebuilds its
// content.
void RouletteBehaviour::SelectBox(int index, WheelOfFortuneBoxView& view)
{
    if (index < 0 || static_cast<std::size_t>(index) >= Boxes.size()) {
        return;
    }
    if (WheelOfFortuneBoxView* previous = selected.Get(); previous != nullptr && previous != &view) {
        DOScale(previous->GetNode(), kRestingScale, kSelectSeconds);
        if (Node* marker = previous->Selection.Get()) {
            marker->SetActive(false);
        }
        if (CanvasGroup* group = previous->CanvasGroup.Get()) {
            group->DOFade(kRestingOpacity, kSelectSeconds);
        }
    }
    selected = &view;
    // Replaces the growth still running on a box selected while it grows in.
    DOKill(view.GetNode());
    DOScale(view.GetNode(), 1.0f, kSelectSeconds);
    if (CanvasGroup* group = view.CanvasGroup.Get()) {
        group->DOFade(1.0f, kSelectSeconds);
    }
    if (Node* marker = view.Selection.Get()) {
        marker->SetActive(true);
    }
    const WheelOfFortuneBoxScriptable& box = Boxes[static_cast<std::size_t>(index)];
    // Must be set before ShowCompleteness below, which judges the box by this index.
    _selectedIndex = index;
    selectedId = box.Id;
    Price = box.Price;
    _parts->PriceText->SetText(std::to_string(box.Price));
    ShowContent(box);
    _parts->StartRouletteButton->GetNode().SetActive(true);
    ShowCompleteness();
}

// True when each avatar of the selected box is unlocked; without a valid selection it is false.
bool RouletteBehaviour::SelectedComplete() const
{
    if (_selectedIndex < 0 || static_cast<std::size_t>(_selectedIndex) >= Boxes.size()) {
        return false;
    }
    const std::vector<Avatar>& avatars = Boxes[static_cast<std::size_t>(_selectedIndex)].BoxContainer;
    // all_of is true for an empty range, so a box without avatars would count as complete but for
    // the first test.
    return !avatars.empty() &&
           std::all_of(avatars.begin(), avatars.end(), [](const Avatar& avatar) { return AvatarUnlock::IsUnlocked(avatar.Name); });
}

// The server sells only avatars not owned yet, so a complete box is not offered at all.
void RouletteBehaviour::ShowCompleteness()
{
    const bool complete = SelectedComplete();
    // Both conditions are needed: another box can be selected while an answer is awaited, and that
    // must not enable the button again.
    _parts->StartRouletteButton->SetInteractable(!complete && !_awaitingAnswer);
    _parts->CompleteText->SetText(Language::Get("AVATAR_BOX_COMPLETE"));
    _parts->CompleteText->GetNode().SetActive(complete);
}

// Replaces the pictures with those of `box`, coloured by what is unlocked at this moment. The name
// is stored beside each picture so that ColourLater can find the one just won.
void RouletteBehaviour::ShowContent(const WheelOfFortuneBoxScriptable& box)
{
    for (ContentImage& shown : _createdElements) {
        if (Image* image = shown.Image.Get()) {
            Destroy(image->GetNode());
            // Gone from the list at once, although the node goes at the end of the frame.
            image->GetNode().SetActive(false);
        }
    }
    _createdElements.clear();
    if (!_parts->BoxContentTemplate) {
        return;
    }
    for (const Avatar& avatar : box.BoxContainer) {
        Image* image = _parts->BoxContentTemplate.Instantiate(*_parts->BoxContent);
        if (image == nullptr) {
            return;
        }
        image->GetNode().SetName("BoxAvatar " + avatar.Name);
        image->GetNode().SetActive(true);
        image->SetSprite(avatar.Sprite);
        image->SetColor(AvatarUnlock::IsUnlocked(avatar.Name) ? kOwnColours : kSilhouette);
        _createdElements.push_back({image, avatar.Name});
    }
}

// Asks the server for an avatar from the selected box. It returns silently while an answer is
// pending, without a selection or for a complete box, so it holds even when called other than by
// the button.
void RouletteBehaviour::RouletteSkin()
{
    if (_awaitingAnswer || selected.Get() == nullptr || SelectedComplete()) {
        return;
    }
    // Having exactly the price is enough: at a price of 50, 50 emeralds go through and 49 bring
    // the popup.
    if (UserData::User().EmeraldCount < Price) {
        PopupManager::Show(Language::Get("BOX_DONTHAVEENOUGHCOINS"));
        return;
    }
    PacketChannel* channel = Channel != nullptr ? Channel : static_cast<PacketChannel*>(TazmerinNetworkManager::Instance());
    if (channel == nullptr) {
        Log::Error("The roulette has no connection to ask the server for a box");
        return;
    }
    // Before sending: an answer may come back within the send.
    SetControlsWaiting(true);
    channel->SendPacket(Requests::UnlockAvatarRequest{.Id = selectedId});
}

// Hides the back button while waiting, and Update ignores Escape for as long, so the panel is not
// left between payment and answer.
void RouletteBehaviour::SetControlsWaiting(bool waiting)
{
    _awaitingAnswer = waiting;
    ShowCompleteness();
    _parts->BackButton->GetNode().SetActive(!waiting);
}

// The server refused (not enough emeralds after all, or a box it does not know): the panel
// must not stay without its controls.
void RouletteBehaviour::OnRefused()
{
    // A failure reported while nothing is awaited leaves the controls as they are.
    if (_awaitingAnswer) {
        SetControlsWaiting(false);
    }
}

void RouletteBehaviour::OnUnlockedAvatar(const Responses::UnlockAvatarResponse& response)
{
    const std::string& name = response.UnlockedAvatar;
    AvatarUnlock::Celebrate(name);
    // Recorded before the controls return, since that step checks the box again: if this was its
    // last missing avatar, the button has to stay disabled.
    AvatarUnlock::Record(name);
    SetControlsWaiting(false);
    // The picture keeps its silhouette for a while after the celebration starts.
    StartCoroutine(ColourLater(name));
}

// Takes the name by value, because the response it came from may be gone when the coroutine
// resumes.
Coroutine RouletteBehaviour::ColourLater(std::string name)
{
    co_await WaitForSeconds(kColourDelaySeconds);
    // Searches after the wait, not before, as another selection may have replaced the pictures
    // meanwhile. Then nothing may match, which is fine: ShowContent has already coloured the new
    // ones.
    for (ContentImage& shown : _createdElements) {
        Image* image = shown.Image.Get();
        if (image != nullptr && shown.Name == name) {
            image->SetColor(kOwnColours);
            break;
        }
    }
}

void RouletteBehaviour::OnBackClicked() { Destroy(GetNode()); }

void RouletteBehaviour::Update()
{
    // Escape goes back, unless a popup above takes it or an answer is still awaited.
    if (App().Input().KeyDown(Key::Escape) && !_awaitingAnswer && !PopupManager::Active() && !BeingDestroyed()) {
        OnBackClicked();
    }
}

// The handlers capture this panel, so they are released with it; the listener can outlive the
// panel.
void RouletteBehaviour::OnDestroy()
{
    _unlockHandler = {};
    _failureHandler = {};
    _clickHandlers.clear();
}

// Leaves out views that are gone, so a position equals the box index only while all of them live.
std::vector<WheelOfFortuneBoxView*> RouletteBehaviour::Views() const
{
    std::vector<WheelOfFortuneBoxView*> views;
    for (const auto& view : _views) {
        if (WheelOfFortuneBoxView* alive = view.Get()) {
            views.push_back(alive);
        }
    }
    return views;
}

// Gives the pictures of the selected box in the order of its avatars.
std::vector<Image*> RouletteBehaviour::ContentImages() const
{
    std::vector<Image*> images;
    for (const ContentImage& shown : _createdElements) {
        if (Image* image = shown.Image.Get()) {
            images.push_back(image);
        }
    }
    return images;
}
