// The desktop clipboard through SDL. It needs SDL's video subsystem: create it while an
// SdlBackend lives.
#pragma once

#include "engine/services/clipboard.h"

namespace Tazmerin::Engine::Sdl {

class SdlClipboard final : public Clipboard {
public:
    // Empty when the clipboard holds no text or cannot be read.
    std::string GetText() const override;
    // Failures are logged.
    void SetText(std::string_view text) override;
};

} // namespace Tazmerin::Engine::Sdl
