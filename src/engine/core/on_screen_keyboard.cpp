#include "engine/core/on_screen_keyboard.h"

#include <algorithm>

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
