// A single-line text field. Clicking it (or `ActivateInputField`) gives it the keyboard focus:
// then the text typed each frame goes in at the caret, Backspace and Delete remove one code
// point (a Turkish letter whole), Left/Right/Home/End move the caret (held keys repeat),
// Ctrl+V pastes from the UI's clipboard, and Return or keypad Enter reports `OnSubmit` (the
// field keeps the focus). Losing the focus reports `OnEndEdit`. Every change of the text by the
// user or by `SetText` reports `OnValueChanged`; `SetTextWithoutNotify` reports nothing.
//
// The field shows its text through a label (always literal: what players type is never markup),
// masked with '*' for passwords, and a placeholder graphic while the text is empty. The content
// type filters what can be typed; the character limit counts code points. While focused it asks
// the backend for text input (see EventSystem::WantsTextInput) and draws a blinking caret, a
// child node of the label named "Caret".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/event.h"
#include "engine/core/input.h"
#include "engine/core/weak.h"
#include "engine/ui/selectable.h"

namespace Tazmerin::Engine {

class Graphic;
class Image;
class Text;

enum class ContentType : std::uint8_t {
    Standard,
    Password,      // anything, shown as '*'
    IntegerNumber, // digits, with a leading '-'
    Alphanumeric,  // letters (Latin, Turkish included) and digits
};

class InputField : public Selectable {
public:
    Event<const std::string&> OnValueChanged;
    Event<const std::string&> OnSubmit;
    Event<const std::string&> OnEndEdit;

    const std::string& GetText() const { return _text; }
    // Malformed UTF-8 is dropped and the text cut to the character limit.
    void SetText(std::string_view text) { Assign(text, true); }
    void SetTextWithoutNotify(std::string_view text) { Assign(text, false); }

    Engine::Text* TextComponent() const { return _label.Get(); }
    // The label that shows the text; it is made literal and single-line.
    void SetTextComponent(Engine::Text* label);
    Graphic* Placeholder() const { return _placeholder.Get(); }
    // Shown (enabled) exactly while the text is empty.
    void SetPlaceholder(Graphic* placeholder);

    Engine::ContentType ContentType() const { return _contentType; }
    void SetContentType(Engine::ContentType type);
    // Code points; 0 for no limit.
    int CharacterLimit() const { return _characterLimit; }
    void SetCharacterLimit(int limit);

    bool IsFocused() const { return _focused; }
    void ActivateInputField() { Select(); }
    void DeactivateInputField();
    // In code points from the start.
    std::size_t CaretPosition() const;
    void SetCaretPosition(std::size_t codePoints);
    // Shows the text again (after a change of masking, say).
    void ForceLabelUpdate() { UpdateLabel(); }

    void OnSelected() override;
    void OnDeselected() override;
    void OnUpdateSelected() override;
    bool WantsTextInput() const override { return _focused; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Assign(std::string_view text, bool notify);
    void Changed();
    void Insert(std::string_view typed);
    bool Accepts(char32_t codePoint, std::size_t at) const;
    void RemoveBefore();
    void RemoveAfter();
    bool Repeats(Key key, float delta);
    std::string Display() const;
    void UpdateLabel();
    void UpdateCaret();
    Image* CaretImage();

    std::string _text;
    std::size_t _caret = 0; // byte offset into _text
    Weak<Engine::Text> _label;
    Weak<Graphic> _placeholder;
    Weak<Image> _caretImage;
    Engine::ContentType _contentType = Engine::ContentType::Standard;
    int _characterLimit = 0;
    bool _focused = false;
    float _scroll = 0.0f;
    double _blinkStart = 0.0;
    Key _repeatKey = Key::Count;
    float _repeatWait = 0.0f;
};

} // namespace Tazmerin::Engine
