// The overlay that lives above every scene for the whole run. For now it carries the loader: a
// message shown while the client waits for the server or a scene. Later copies remove
// themselves. Nothing is drawn yet; the loader's state is read through LoaderVisible/LoaderText.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/event.h"

class CanvasUtilities final : public Tazmerin::Engine::Behaviour {
public:
    static CanvasUtilities* Instance();

    // Shows (`on`) or hides the loader with `text` on Instance; nothing without an overlay.
    // `instant` skips the fade.
    static void Toggle(bool on, std::string_view text, bool instant = false);

    bool LoaderVisible() const { return _loaderVisible; }
    const std::string& LoaderText() const { return _loaderText; }

    // Raised on every Toggle with the new state, so that a run can be followed step by step.
    Tazmerin::Engine::Event<bool, const std::string&> OnLoaderChanged;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void SetLoader(bool on, std::string_view text);

    bool _loaderVisible = false;
    std::string _loaderText;
};
