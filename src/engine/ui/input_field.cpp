/*
 * Edits one line of UTF-8 text from the keyboard and mirrors it into a label with a scrolling,
 * blinking caret. The event system's selection drives the focus, and while focused
 * OnUpdateSelected turns keys into Insert, RemoveBefore, RemoveAfter or caret moves. Edits end in
 * Changed, which refreshes the label before it raises the event; text set from code takes the
 * separate path through Assign. The caret is a byte offset that must lie on a code point boundary,
 * so moves and cuts go through the Utf8 helpers. Time is unscaled, so blinking and key repeat do
 * not follow the game's time scale.
 */
#include "engine/ui/input_field.h"

#include <algorithm>
#include <cmath>

#include "engine/core/application.h"
#include "engine/services/clipboard.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_context.h"
#include "text/utf8.h"

namespace Tazmerin::Engine {
namespace {

constexpr float kRepeatDelay = 0.5f;
constexpr float kRepeatInterval = 0.05f;
constexpr double kBlinkPeriod = 1.0; // half on, half off
constexpr float kCaretWidth = 2.0f;

bool IsControl(char32_t c) { return c < 0x20 || c == 0x7F; }
bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }

// ASCII letters and the letters of the Latin-1 Supplement and Latin Extended-A/B blocks
// (Turkish ç ğ ı İ ö ş ü among them), without the two signs in between (× and ÷).
bool IsLetter(char32_t c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
        return true;
    }
    return c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7;
}

std::string SingleLine(std::string_view text)
{
    std::string clean = Tazmerin::Utf8::DropMalformed(text);
    // Removing single bytes is harmless here: in UTF-8 these two values never occur inside a
    // longer sequence.
    std::erase_if(clean, [](char c) { return c == '\n' || c == '\r'; });
    return clean;
}

// The longest start of `text` with at most `limit` code points (all of it for no limit).
std::string_view Limited(std::string_view text, int limit)
{
    if (limit <= 0) {
        return text;
    }
    std::size_t offset = 0;
    for (int i = 0; i < limit && offset < text.size(); ++i) {
        // Steps by whole code points, so the cut never splits a character.
        offset = Tazmerin::Utf8::NextBoundary(text, offset);
    }
    return text.substr(0, offset);
}

} // namespace

void InputField::Assign(std::string_view text, bool notify)
{
    // Cleaning comes before the limit, so dropped bytes and line breaks do not use it up. The
    // string copies the view before SingleLine's temporary dies at the end of this statement. The
    // content type is not applied to text set from code.
    const std::string clean(Limited(SingleLine(text), _characterLimit));
    // Compared after cleaning: text that comes out the same raises no event and leaves the caret
    // where it was.
    if (clean == _text) {
        return;
    }
    _text = clean;
    _caret = _text.size();
    UpdateLabel();
    if (notify) {
        const std::string copy = _text;
        OnValueChanged.Raise(copy);
    }
}

void InputField::Changed()
{
    // Restarts the blink, so the caret is visible right after an edit.
    _blinkStart = App().Time().UnscaledTime();
    UpdateLabel();
    const std::string copy = _text; // a handler may change the text
    OnValueChanged.Raise(copy);
}

void InputField::SetTextComponent(Engine::Text* label)
{
    _label = label;
    if (label) {
        // Markup would make offsets in the label differ from the caret's offsets in the text, and
        // wrapping would break the sideways scroll in UpdateCaret.
        label->SetRichText(false);
        label->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    }
    UpdateLabel();
}

void InputField::SetPlaceholder(Graphic* placeholder)
{
    _placeholder = placeholder;
    UpdateLabel();
}

void InputField::SetContentType(Engine::ContentType type)
{
    _contentType = type;
    UpdateLabel();
}

void InputField::SetCharacterLimit(int limit)
{
    // A negative limit becomes 0, no limit. Assign then shortens the present text if needed, and
    // raises the event only if it was cut.
    _characterLimit = std::max(limit, 0);
    Assign(_text, true);
}

std::size_t InputField::CaretPosition() const
{
    return Tazmerin::Utf8::CodePointCount(std::string_view(_text).substr(0, _caret));
}

void InputField::SetCaretPosition(std::size_t codePoints)
{
    std::size_t offset = 0;
    // A position past the end stops at the end.
    for (std::size_t i = 0; i < codePoints && offset < _text.size(); ++i) {
        offset = Tazmerin::Utf8::NextBoundary(_text, offset);
    }
    _caret = offset;
    UpdateCaret();
}

void InputField::DeactivateInputField()
{
    EventSystem& events = UiContext::Of(App()).Events();
    if (events.Selected() == &GetNode()) {
        events.SetSelected(nullptr);
    }
    OnDeselected(); // when the event system could not tell it (the field is being switched off)
}

void InputField::OnSelected()
{
    // A field that is not interactable may be selected, but it takes no focus.
    if (_focused || !IsInteractable()) {
        return;
    }
    _focused = true;
    _caret = _text.size();
    _blinkStart = App().Time().UnscaledTime();
    // Count stands for no key here: a key already held when the focus arrives does not repeat
    // until it is pressed anew.
    _repeatKey = Key::Count;
    UpdateCaret();
}

void InputField::OnDeselected()
{
    if (!_focused) {
        return;
    }
    // Cleared before the event is raised, so a second call, from DeactivateInputField or a
    // handler, returns early and OnEndEdit is reported once per focus.
    _focused = false;
    UpdateCaret();
    const std::string copy = _text;
    OnEndEdit.Raise(copy);
}

void InputField::OnEnable()
{
    Selectable::OnEnable();
    UpdateLabel();
}

void InputField::OnDisable()
{
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::Update()
{
    Selectable::Update();
    if (_focused) {
        UpdateCaret(); // the blink
    }
}

void InputField::OnUpdateSelected()
{
    if (!_focused || !IsInteractable()) {
        return;
    }
    const Input& input = App().Input();
    const float delta = App().Time().UnscaledDeltaTime();
    const bool control = input.KeyHeld(Key::LeftControl) || input.KeyHeld(Key::RightControl);
    // While Control is held the typed text is ignored, so a shortcut's letter does not land in the
    // field.
    if (control) {
        if (input.KeyDown(Key::V)) {
            if (const Clipboard* clipboard = UiContext::Of(App()).GetClipboard()) {
                Insert(SingleLine(clipboard->GetText()));
            }
        }
    } else {
        Insert(input.TextTyped());
    }
    if (Repeats(Key::Backspace, delta)) {
        RemoveBefore();
    }
    if (Repeats(Key::Delete, delta)) {
        RemoveAfter();
    }
    if (Repeats(Key::Left, delta)) {
        _caret = Tazmerin::Utf8::PreviousBoundary(_text, _caret);
        UpdateCaret();
    }
    if (Repeats(Key::Right, delta)) {
        _caret = Tazmerin::Utf8::NextBoundary(_text, _caret);
        UpdateCaret();
    }
    if (input.KeyDown(Key::Home)) {
        _caret = 0;
        UpdateCaret();
    }
    if (input.KeyDown(Key::End)) {
        _caret = _text.size();
        UpdateCaret();
    }
    if (input.KeyDown(Key::Return) || input.KeyDown(Key::KeypadEnter)) {
        const std::string copy = _text;
        OnSubmit.Raise(copy);
    }
}

// True on the press, then after 0.5 seconds held, then about every 0.05. Only the latest key
// pressed through here repeats; an older one still held goes quiet.
bool InputField::Repeats(Key key, float delta)
{
    const Input& input = App().Input();
    if (input.KeyDown(key)) {
        _repeatKey = key;
        _repeatWait = kRepeatDelay;
        return true;
    }
    if (key != _repeatKey || !input.KeyHeld(key)) {
        return false;
    }
    _repeatWait -= delta;
    if (_repeatWait > 0.0f) {
        return false;
    }
    // Added, not reset, so a late frame's overshoot counts towards the next repeat. Each call
    // yields one step at most.
    _repeatWait += kRepeatInterval;
    return true;
}

bool InputField::Accepts(char32_t codePoint, std::size_t at) const
{
    switch (_contentType) {
    case Engine::ContentType::IntegerNumber:
        // A minus must be the first character, and is refused if the text already starts with one.
        return IsDigit(codePoint) || (codePoint == '-' && at == 0 && !_text.starts_with('-'));
    case Engine::ContentType::Alphanumeric: return IsDigit(codePoint) || IsLetter(codePoint);
    case Engine::ContentType::Standard:
    case Engine::ContentType::Password: break;
    }
    return true;
}

void InputField::Insert(std::string_view typed)
{
    if (typed.empty()) {
        return;
    }
    std::size_t count = Tazmerin::Utf8::CodePointCount(_text);
    std::string inserted;
    for (auto point = Tazmerin::Utf8::CodePoints(typed).begin(); point.Offset() < typed.size(); ++point) {
        const char32_t codePoint = *point;
        if (!point.Valid() || IsControl(codePoint)) {
            continue;
        }
        // The count covers the present text plus what is already accepted, so a paste that is too
        // long keeps its beginning.
        if (_characterLimit > 0 && count >= static_cast<std::size_t>(_characterLimit)) {
            break;
        }
        // Tests the place the character would take. Pasting "--5" into an empty integer field
        // accepts the first minus at 0, refuses the second at 1 and leaves "-5".
        if (!Accepts(codePoint, _caret + inserted.size())) {
            continue;
        }
        Tazmerin::Utf8::Append(inserted, codePoint);
        ++count;
    }
    if (inserted.empty()) {
        return;
    }
    _text.insert(_caret, inserted);
    _caret += inserted.size();
    Changed();
}

void InputField::RemoveBefore()
{
    if (_caret == 0) {
        return;
    }
    const std::size_t start = Tazmerin::Utf8::PreviousBoundary(_text, _caret);
    _text.erase(start, _caret - start);
    _caret = start;
    Changed();
}

void InputField::RemoveAfter()
{
    if (_caret >= _text.size()) {
        return;
    }
    const std::size_t end = Tazmerin::Utf8::NextBoundary(_text, _caret);
    _text.erase(_caret, end - _caret);
    Changed();
}

std::string InputField::Display() const
{
    if (_contentType == Engine::ContentType::Password) {
        // One star per code point, not per byte, which is why UpdateCaret counts code points for a
        // password's caret.
        return std::string(Tazmerin::Utf8::CodePointCount(_text), '*');
    }
    return _text;
}

void InputField::UpdateLabel()
{
    if (Engine::Text* label = _label.Get()) {
        label->SetText(Display());
    }
    if (Graphic* placeholder = _placeholder.Get()) {
        placeholder->SetEnabled(_text.empty());
    }
    // Must follow SetText, since the caret is measured on the label's current text.
    UpdateCaret();
}

Image* InputField::CaretImage()
{
    // Made on first need and held weakly, so it is made again if its node was destroyed.
    if (Image* caret = _caretImage.Get()) {
        return caret;
    }
    Engine::Text* label = _label.Get();
    if (!label) {
        return nullptr;
    }
    Engine::Node& node = label->GetNode().AddChild("Caret");
    // Anchor and pivot at the bottom left let UpdateCaret position it from that corner of the
    // label.
    node.SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    node.SetPivot({0.0f, 0.0f});
    Image& caret = node.AddComponent<Image>();
    caret.SetRaycastTarget(false);
    _caretImage = &caret;
    return &caret;
}

void InputField::UpdateCaret()
{
    Engine::Text* label = _label.Get();
    if (!label) {
        return;
    }
    // Scroll the label so that the caret stays inside it.
    const std::size_t shownCaret = _contentType == Engine::ContentType::Password
                                       ? Tazmerin::Utf8::CodePointCount(std::string_view(_text).substr(0, _caret))
                                       : _caret;
    const Rect rect = label->GetNode().LocalRect();
    const Engine::Text::CaretPlace place = label->CaretAt(shownCaret);
    // Takes out the scroll already applied, giving the caret's distance from the start of the
    // text.
    const float caretX = place.Bottom.x - label->ContentOffset().x - rect.x;
    const float textWidth = label->Layout().Width;
    // Pulls the text back when it has become shorter, so no needless gap stays on the right. Then
    // the scroll moves just enough: with a width of 100 and the caret at 180 it becomes 80; moving
    // the caret back to 50 makes it 50.
    _scroll = std::min(_scroll, std::max(0.0f, textWidth - rect.width));
    if (caretX - _scroll > rect.width) {
        _scroll = caretX - rect.width;
    }
    if (caretX - _scroll < 0.0f) {
        _scroll = caretX;
    }
    _scroll = std::max(_scroll, 0.0f);
    label->SetContentOffset({-_scroll, 0.0f});

    // Only a focused field creates the caret; otherwise an existing one is just hidden.
    Image* caret = _focused ? CaretImage() : _caretImage.Get();
    if (!caret) {
        return;
    }
    caret->GetNode().SetActive(_focused);
    if (!_focused) {
        return;
    }
    caret->GetNode().SetSizeDelta({kCaretWidth, place.Height});
    caret->GetNode().SetAnchoredPosition({caretX - _scroll, place.Bottom.y - rect.y});
    // At 1.25 seconds the phase is 0.25 and the caret shows; at 1.7 it is 0.7 and the alpha drops
    // to 0.
    const double phase = std::fmod(App().Time().UnscaledTime() - _blinkStart, kBlinkPeriod);
    caret->SetColor(label->Color().WithAlpha(phase < kBlinkPeriod / 2 ? label->Color().a : 0.0f));
}

} // namespace Tazmerin::Engine
