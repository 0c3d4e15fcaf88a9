// The look of popups: the container template and one template per element type, in the
// client's theme. A scene's popup manager uses these unless it is given others.
#pragma once

#include <vector>

#include "engine/core/template.h"
#include "ui/popups/popup_container.h"
#include "ui/popups/popup_elements.h"

struct PopupTemplates {
    Tazmerin::Engine::Template<PopupContainer> Container;
    std::vector<PopupElementTemplate> Elements;

    // The client's standard container and the whole element family.
    static PopupTemplates Standard();
};
