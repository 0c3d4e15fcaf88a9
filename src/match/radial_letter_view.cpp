/*
 * Shows one wheel letter in its plain or chosen colours and passes pointer events to the
 * RadialInputController among its parents. Both active handlers share one lookup, which gives null
 * when there is no such parent or its group is not interactable; the event is then dropped.
 * Nothing but Start writes Letter into the text here, so Letter has to be set before Start runs.
 */
#include "match/radial_letter_view.h"

#include "engine/core/node.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/node_tweens.h"
#include "engine/ui/text.h"
#include "match/radial_input_controller.h"

using namespace Tazmerin::Engine;

namespace {

constexpr float kShakeSeconds = 0.5f;
constexpr float kShakeVibrato = 10.0f;
constexpr float kShakeRandomness = 90.0f;

// The wheel of `letter` when it takes the letter's pointer input now, or null while it lets nobody
// spell.
RadialInputController* SpellingWheel(const RadialLetterView& letter)
{
    RadialInputController* wheel = letter.GetComponentInParent<RadialInputController>();
    if (wheel == nullptr) {
        return nullptr;
    }
    return wheel->Parts().Group->Interactable() ? wheel : nullptr;
}

} // namespace

void RadialLetterView::Start()
{
    if (Tazmerin::Engine::Text* text = Text.Get()) {
        text->SetText(Letter);
    }
}

void RadialLetterView::ShowChosen()
{
    if (Graphic* background = Background.Get()) {
        background->SetColor(BackgroundPointerEnterColor);
    }
    if (Tazmerin::Engine::Text* text = Text.Get()) {
        text->SetColor(TextPointerEnterColor);
    }
}

void RadialLetterView::ShowPlain()
{
    if (Graphic* background = Background.Get()) {
        background->SetColor(BackgroundPointerExitColor);
    }
    if (Tazmerin::Engine::Text* text = Text.Get()) {
        text->SetColor(TextPointerExitColor);
    }
}

void RadialLetterView::ShakeBackground(float strength)
{
    Graphic* background = Background.Get();
    if (background == nullptr) {
        return;
    }
    // A shake ends where it started: starting one over another would leave the letter resized.
    Node& node = background->GetNode();
    DOKill(node);
    // Killing a shake midway may leave the scale at, say, 1.1; without this line the next shake
    // would take that as its rest size.
    node.SetLocalScale(Vector3::One());
    DOShakeScale(node, kShakeSeconds, Vector3{strength, strength, strength}, kShakeVibrato, kShakeRandomness, true);
}

void RadialLetterView::OnPointerDown(const PointerEventData&)
{
    if (RadialInputController* wheel = SpellingWheel(*this)) {
        wheel->OnClicked(*this);
    }
}

void RadialLetterView::OnPointerEnter(const PointerEventData&)
{
    if (RadialInputController* wheel = SpellingWheel(*this)) {
        wheel->OnPointerEnter(*this);
    }
}

// Leaving a letter does not undo its choice: in this class only ShowPlain brings the exit colours
// back.
void RadialLetterView::OnPointerExit(const PointerEventData&) {}
