/*
 * Hands out keyboards that the caller owns and keeps plain pointers to them in opening order, so
 * typed text, erasing and submitting can be routed to the newest one still open. The two sides
 * point at each other, so whichever dies first unhooks itself: a dying keyboard leaves the list
 * through `Forget`, a dying service clears the keyboards' back pointers.
 */
#include "engine/core/on_screen_keyboard.h"

#include <algorithm>

#include "text/utf8.h"

namespace Tazmerin::Engine {

FakeKeyboardService::~FakeKeyboardService()
{
    // Keyboards may outlive the service; they must not call back into it.
    for (FakeOnScreenKeyboard* keyboard : _alive) {
        keyboard->_service = nullptr;
    }
}

std::unique_ptr<OnScreenKeyboard> FakeKeyboardService::OpenKeyboard(std::string text, KeyboardType type)
{
    auto keyboard = std::make_unique<FakeOnScreenKeyboard>(*this, std::move(text), type);
    _alive.push_back(keyboard.get());
    ++_openCount;
    return keyboard;
}

FakeOnScreenKeyboard* FakeKeyboardService::Current() const
{
    for (auto it = _alive.rbegin(); it != _alive.rend(); ++it) {
        if ((*it)->Open()) {
            return *it;
        }
    }
    return nullptr;
}

bool FakeKeyboardService::Type(std::string_view text)
{
    FakeOnScreenKeyboard* keyboard = Current();
    if (keyboard == nullptr) {
        return false;
    }
    keyboard->SetText(keyboard->Text() + std::string(text));
    return true;
}

bool FakeKeyboardService::EraseLast()
{
    FakeOnScreenKeyboard* keyboard = Current();
    if (keyboard == nullptr) {
        return false;
    }
    std::string text = keyboard->Text();
    if (!text.empty()) {
        // Cuts at the start of the last UTF-8 character so that a multi-byte one goes whole: "aé"
        // is 3 bytes, and cutting at byte 1 leaves "a".
        text.erase(Tazmerin::Utf8::PreviousBoundary(text, text.size()));
        keyboard->SetText(std::move(text));
    }
    return true;
}

bool FakeKeyboardService::Submit()
{
    FakeOnScreenKeyboard* keyboard = Current();
    if (keyboard == nullptr) {
        return false;
    }
    // Only the status changes: the keyboard stays open, so `Current()` still returns it.
    keyboard->SetStatus(KeyboardStatus::Done);
    return true;
}

void FakeKeyboardService::Forget(FakeOnScreenKeyboard* keyboard) { std::erase(_alive, keyboard); }

FakeOnScreenKeyboard::FakeOnScreenKeyboard(FakeKeyboardService& service, std::string text, KeyboardType type)
    : _service(&service), _text(std::move(text)), _type(type)
{
}

FakeOnScreenKeyboard::~FakeOnScreenKeyboard()
{
    if (_service) {
        _service->Forget(this);
    }
}

} // namespace Tazmerin::Engine
