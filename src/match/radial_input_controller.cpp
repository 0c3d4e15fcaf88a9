/*
 * Turns a press and drag over a circle of letters into a word. A press starts a new chain of
 * connections, and entering further letters extends it or takes back the last one. Update reads
 * the chain while the player is on turn, moves the loose end of the last line to the pointer,
 * publishes the word and hands it over on release. The chosen word, the lit dots and the bar on
 * using a letter twice all come from that chain. A watched word only lights letters and leaves the
 * chain alone. Bind must come before the methods that use the parts.
 */
#include "match/radial_input_controller.h"

#include <algorithm>
#include <map>
#include <utility>

#include "audio/sound_manager.h"
#include "engine/core/application.h"
#include "engine/core/node.h"
#include "engine/core/require.h"
#include "engine/services/guid.h"
#include "engine/services/random.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/node_tweens.h"
#include "engine/ui/text.h"
#include "session/localization/language.h"
#include "text/utf8.h"
#include "match/match_state.h"
#include "match/radial_view.h"

using namespace Tazmerin::Engine;

namespace {

constexpr float kAppearSeconds = 0.3f;
constexpr float kChooseShake = 0.5f;
constexpr float kWatchShake = 0.25f;
constexpr float kBlupVolume = 0.5f;
constexpr float kBlupPitchStep = 0.5f;
constexpr float kClickVolume = 0.5f;
constexpr float kRewardScale = 0.75f;
constexpr float kRewardSeconds = 0.5f;
constexpr float kRewardHold = 1.0f;
constexpr float kDiamondSeconds = 0.3f;
constexpr float kDiamondHold = 0.5f;
constexpr std::size_t kEmeraldLength = 6;

// The well-formed characters of `text`, each as its own UTF-8 string.
std::vector<std::string> Characters(std::string_view text)
{
    std::vector<std::string> characters;
    // Malformed bytes are stepped over, so a damaged text yields fewer characters and no broken
    // letter on the wheel.
    for (auto point = Tazmerin::Utf8::CodePoints(text).begin(); point.Offset() < text.size(); ++point) {
        if (point.Valid()) {
            characters.emplace_back(text.substr(point.Offset(), point.Length()));
        }
    }
    return characters;
}

void RemoveNode(Node& node)
{
    // Off at once, so that the circle and the drawing forget it before it is destroyed.
    node.SetActive(false);
    node.App().Destroy(node);
}

void RemoveLine(const LineConnection& connection)
{
    // The reference is empty when the template built no line or the line is already gone; then
    // there is nothing to remove.
    if (UILineRenderer* line = connection.LineRenderer.Get()) {
        RemoveNode(line->GetNode());
    }
}

} // namespace

RadialInputController* RadialInputController::Instance()
{
    return MatchState::CurrentOr(&MatchState::Wheel, static_cast<RadialInputController*>(nullptr));
}

void RadialInputController::Awake() { RequireBound(_parts.has_value(), "RadialInputController"); }

void RadialInputController::OnEnable()
{
    // The handler captures this, so the subscription is kept in a member and OnDisable drops it; a
    // disabled wheel does not shuffle.
    _refreshClick = _parts->RefreshButton->OnClick.Subscribe([this] { Randomize(); });
}

void RadialInputController::OnDisable() { _refreshClick = {}; }

void RadialInputController::SetOutput(std::string_view word)
{
    // The label is written even when the word is unchanged, but the event is raised only on a
    // change. Update calls this each frame, so listeners would otherwise be told the same word
    // over and over.
    _parts->OutputText->SetText(word);
    if (word == _output) {
        return;
    }
    // Stored before the event, so that a listener reading Output() already sees the new word.
    _output = std::string(word);
    OnOutputChanged.Raise(_output);
}

void RadialInputController::Send()
{
    // Set before the event, so that listeners find Sent() true. The word comes from _output and
    // not from the chain, which Update has cleared by then.
    _sent = true;
    OnSent.Raise(_output);
}

Vector2 RadialInputController::ViewportToCanvasPosition(Vector2 viewport) const
{
    const Vector2 size = _parts->Canvas->Size();
    // Shares run from 0 to 1 and the wheel's origin is its middle, hence the half. On a canvas of
    // 1280 by 720, {0.75, 0.25} becomes {320, -180}.
    return {(viewport.x - 0.5f) * size.x, (viewport.y - 0.5f) * size.y};
}

Vector2 RadialInputController::ScreenToCanvasPosition(Vector2 point) const
{
    const Vector2 screen = App().CanvasSize();
    return ViewportToCanvasPosition({point.x / screen.x, point.y / screen.y});
}

Vector2 RadialInputController::PositionOf(const RadialLetterView& view) const
{
    return ScreenToCanvasPosition(view.GetNode().WorldCenter());
}

Vector2 RadialInputController::PointerPosition() const
{
    const Input& input = App().Input();
    // Without a touch point the mouse position is used, even in touch mode.
    if (TouchInput && input.TouchCount() > 0) {
        return ScreenToCanvasPosition(input.GetTouch(0).Position);
    }
    return ScreenToCanvasPosition(input.PointerPosition());
}

bool RadialInputController::ReleasedThisFrame() const
{
    const Input& input = App().Input();
    if (!TouchInput || input.TouchCount() == 0) {
        return input.PointerUp(PointerButton::Left);
    }
    const TouchPhase phase = input.GetTouch(0).Phase;
    // A cancelled touch counts as letting go, so the chain does not stay open after an
    // interruption. Only the first touch is looked at.
    return phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
}

std::string RadialInputController::LetterNodeName(std::string_view letter, int repeat)
{
    std::string name = "RadialLetter ";
    name += letter;
    if (repeat > 1) {
        name += ' ';
        name += std::to_string(repeat);
    }
    return name;
}

void RadialInputController::ShowLetters(std::string_view letters)
{
    // Comes before the old letters are removed, so that lines and dots of the last chain do not
    // outlive the letters they belong to.
    Clear();
    // A new set of letters has no word yet: the last turn's word would stand over letters it may
    // not be made of. (A released word was handed to the word entry in the frame it was let go.)
    _sent = false;
    SetOutput("");
    Node& content = *_parts->LetterViewContent;
    // Runs backwards, so that the indices still to visit hold whether or not a removed child
    // leaves the list at once.
    for (std::size_t i = content.ChildCount(); i-- > 0;) {
        RemoveNode(content.Child(i));
    }
    _letters.clear();

    // Shuffled by sorting on a fresh random key per letter.
    std::vector<std::pair<std::string, std::string>> keyed;
    for (std::string& character : Characters(letters)) {
        keyed.emplace_back(NewGuid(), std::move(character));
    }
    // Pairs compare by key first, so the letter itself would matter only if two keys were equal.
    std::sort(keyed.begin(), keyed.end());

    std::map<std::string, int> seen;
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        RadialLetterView* view = _parts->LetterViewTemplate.Instantiate(content);
        if (view == nullptr) {
            break;
        }
        view->Letter = keyed[i].second;
        // The index is unique on this wheel, which is how two tiles with the same letter are told
        // apart when choosing.
        view->Index = static_cast<int>(i);
        Node& node = view->GetNode();
        // A new map entry starts at 0, so the first of a letter gets 1. With A, N, A in that order
        // the third node is named "RadialLetter A 2".
        const int repeat = ++seen[view->Letter];
        node.SetName(LetterNodeName(view->Letter, repeat));
        node.SetLocalScale(Vector3::Zero());
        DOScale(node, 1.0f, kAppearSeconds);
        _letters.emplace_back(view);
    }
    StartRefresh();
}

void RadialInputController::SetInteractable(bool interactable)
{
    _parts->Background->GetNode().SetActive(interactable);
    // Without an IsMyTurn function, Update reads this flag back to decide whether the local player
    // may spell.
    _parts->Group->SetInteractable(interactable);
    _parts->Group->SetAlpha(interactable ? 1.0f : kIdleAlpha);
    _parts->Border->SetColor(interactable ? kInteractableBorder : kIdleBorder);
}

void RadialInputController::SetText(std::string_view text)
{
    for (const auto& letter : _letters) {
        if (RadialLetterView* view = letter.Get()) {
            view->ShowPlain();
        }
    }
    for (const std::string& character : Characters(text)) {
        const auto match = std::find_if(_letters.begin(), _letters.end(), [&](const Weak<RadialLetterView>& letter) {
            const RadialLetterView* view = letter.Get();
            return view != nullptr && view->Letter == character;
        });
        // A character with no tile here lights nothing, but the label below still shows the whole
        // text.
        if (match != _letters.end()) {
            RadialLetterView& view = *match->Get();
            view.ShowChosen();
            view.ShakeBackground(kWatchShake);
        }
    }
    SetOutput(text);
    SetupFillObjects();
}

void RadialInputController::Randomize()
{
    Random random;
    std::vector<std::pair<int, Node*>> keyed;
    for (Node& child : _parts->LetterViewContent->Children()) {
        keyed.emplace_back(random.Range(0, 1 << 30), &child);
    }
    // The child pointers are gathered first because setting sibling indices reorders the very list
    // being read. Going up from 0, each move leaves the places already filled as they are.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        keyed[i].second->SetSiblingIndex(static_cast<int>(i));
    }
    StartRefresh();
    SoundManager::PlayAudio(Sounds::Click, false, kClickVolume, false, 1.0f);
}

void RadialInputController::StartRefresh()
{
    _parts->LetterView->StartRefresh();
}

void RadialInputController::Clear()
{
    // _output is left as it is, which lets Update clear the chain and still send the word.
    for (const LineConnection& connection : _lineConnections) {
        if (RadialLetterView* view = connection.View.Get()) {
            view->ShowPlain();
        }
        RemoveLine(connection);
    }
    _lineConnections.clear();
    SetupFillObjects();
}

bool RadialInputController::IsChosen(int index) const
{
    return std::any_of(_lineConnections.begin(), _lineConnections.end(),
                       [index](const LineConnection& connection) { return connection.Index == index; });
}

void RadialInputController::Choose(RadialLetterView& view)
{
    LineConnection connection;
    connection.BeginPos = PositionOf(view);
    connection.Index = view.Index;
    // The new line ends at the pointer for now; its end is fixed once the next letter is chosen.
    connection.EndPos = PointerPosition();
    connection.View = &view;
    if (UILineRenderer* line = _parts->UILineRendererTemplate.Instantiate(*_parts->LineRendererContent)) {
        Node& node = line->GetNode();
        node.SetSiblingIndex(node.SiblingIndex() - 2);
        line->startPoint = connection.BeginPos;
        line->endPoint = connection.EndPos;
        line->Redraw();
        connection.LineRenderer = line;
    }
    _lineConnections.push_back(std::move(connection));
    view.ShowChosen();
    view.ShakeBackground(kChooseShake);
    SetupFillObjects();
}

void RadialInputController::DropLast()
{
    // The chain must not be empty here; the one caller checks for at least two entries. The entry
    // before it becomes the last, and Update lets its line follow the pointer again.
    const LineConnection last = _lineConnections.back();
    RemoveLine(last);
    if (RadialLetterView* view = last.View.Get()) {
        view->ShowPlain();
    }
    _lineConnections.pop_back();
    SetupFillObjects();
}

void RadialInputController::OnClicked(RadialLetterView& view)
{
    Clear();
    _sent = false;
    SoundManager::PlayAudio(Sounds::BLUP, false, kBlupVolume, false, kBlupPitchStep);
    Choose(view);
}

void RadialInputController::OnPointerEnter(RadialLetterView& view)
{
    // Moving over letters without having pressed one first chooses nothing.
    if (_lineConnections.empty()) {
        return;
    }
    if (!IsChosen(view.Index)) {
        // Fixes the line so far on the new letter's centre. This must precede Choose, which
        // appends an entry and so changes which one is last.
        _lineConnections.back().EndPos = PositionOf(view);
        Choose(view);
        // Counted after Choose, so the pitch climbs with the word: 0.5 for the press, 1.0 for the
        // second letter, 1.5 for the third.
        const auto chosen = static_cast<float>(_lineConnections.size());
        SoundManager::PlayAudio(Sounds::BLUP, false, kBlupVolume, false, kBlupPitchStep * chosen);
        return;
    }
    // Back over the letter before the last one: the last one is let go.
    if (_lineConnections.size() >= 2 && _lineConnections[_lineConnections.size() - 2].Index == view.Index) {
        // With C, A, T chosen, entering A drops T, while entering C or T changes nothing.
        DropLast();
    }
}

void RadialInputController::OnPointerExit(RadialLetterView&) {}

std::string RadialInputController::ChosenWord() const
{
    std::string word;
    for (const LineConnection& connection : _lineConnections) {
        if (const RadialLetterView* view = connection.View.Get()) {
            word += view->Letter;
        }
    }
    return word;
}

void RadialInputController::SetupFillObjects()
{
    const auto& dots = _parts->FillObjects;
    for (std::size_t i = 0; i < dots.size(); ++i) {
        // With three letters chosen, dots 0 to 2 are lit. A chain longer than the row simply
        // lights all of it.
        dots[i]->SetActive(i < _lineConnections.size());
    }
}

void RadialInputController::Update()
{
    const bool myTurn = IsMyTurn ? IsMyTurn() : _parts->Group->Interactable();
    // Leaving here keeps a watched word in place; the empty chain would otherwise overwrite it
    // with an empty word.
    if (!myTurn) {
        return;
    }
    const std::string word = ChosenWord();
    if (!_lineConnections.empty()) {
        _lineConnections.back().EndPos = PointerPosition();
    }
    for (const LineConnection& connection : _lineConnections) {
        if (UILineRenderer* line = connection.LineRenderer.Get()) {
            line->startPoint = connection.BeginPos;
            line->endPoint = connection.EndPos;
            line->Redraw();
        }
    }
    // Published before the release is handled, so that Send hands over the word as it stands this
    // frame. In the next frame the empty chain resets the output.
    SetOutput(word);
    if (ReleasedThisFrame()) {
        // A release with nothing chosen also gets here and sends an empty word, so listeners must
        // check the length.
        Clear();
        Send();
    }
}

void RadialInputController::ShowReward(std::string_view word)
{
    _parts->RefreshButton->GetNode().SetActive(false);
    // Counts characters, not bytes: five letters of which one takes two bytes give 5, not 6, and
    // earn no emerald.
    const std::size_t length = Tazmerin::Utf8::CodePointCount(word);
    _parts->InfoText->SetText(std::to_string(length) + "X " + Language::Get("COIN"));
    Node& infoNode = _parts->InfoText->GetNode();
    // Stops the tweens of an earlier reward, which would otherwise fight with the new ones over
    // the scale.
    DOKill(infoNode);
    infoNode.SetLocalScale(Vector3::Zero());
    // One sequence: the coins, the emerald for a long word, and the shuffle button back.
    Sequence reward = DOSequence(infoNode)
                          .Append(DOScale(infoNode, kRewardScale, kRewardSeconds).SetEase(Ease::OutBounce))
                          .AppendInterval(kRewardHold)
                          .Append(DOScale(infoNode, 0.0f, kRewardSeconds));
    // The button stays away for 0.5 + 1.0 + 0.5 = 2 seconds, and the emerald adds 0.3 + 0.5 + 0.5
    // = 1.3 more.
    if (length >= kEmeraldLength) {
        Node& diamondNode = _parts->DiamondIcon->GetNode();
        DOKill(diamondNode);
        reward.Append(DOScale(diamondNode, 1.0f, kDiamondSeconds).SetEase(Ease::OutBounce))
            .AppendInterval(kDiamondHold)
            .Append(DOScale(diamondNode, 0.0f, kRewardSeconds));
    }
    // The wheel may be destroyed while the sequence runs, so the callback holds a weak reference
    // and checks it.
    const Weak<RadialInputController> self(this);
    reward.OnComplete([self] {
        if (RadialInputController* wheel = self.Get()) {
            wheel->_parts->RefreshButton->GetNode().SetActive(true);
        }
    });
}
