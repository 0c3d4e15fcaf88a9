// A headless scene with a popup manager and a small English/Turkish table, for the popup,
// overlay and label tests; the UI driver clicks like a player's pointer.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/node.h"
#include "engine/headless/harness.h"
#include "engine/headless/ui_driver.h"
#include "session/event_bus.h"
#include "session/localization/language.h"
#include "ui/overlay/canvas_utilities.h"
#include "ui/popups/popup_manager.h"
#include "support/client_state.h"

namespace Tazmerin::Testing {

inline constexpr const char* kUiTable = "key,en,tr\n"
                                        "POPUP_OK,OK,Tamam\n"
                                        "POPUP_YES,Yes,Evet\n"
                                        "POPUP_NO,No,Hayır\n"
                                        "POPUP_CANCEL,Cancel,İptal\n"
                                        "LANGUAGE,Language,Dil\n"
                                        "LEVEL_UP,Level {0}!,Seviye {0}!\n";

class UiScene : public ::testing::Test {
protected:
    void SetUp() override
    {
        Language::Use(LocalizationTable::Parse(kUiTable));
        Language::SelectLocale(0);
        harness.RegisterScene("Scene", [this](Engine::Node& root) {
            manager = &root.AddChild("PopupManager").AddComponent<PopupManager>();
        });
        harness.LoadScene("Scene");
    }
    void TearDown() override
    {
        Tazmerin::Testing::ResetClientStatics();
        CanvasUtilities::SimulatePause = false;
    }

    // The node of the n-th element named `name` under a popup's container, depth first.
    static Engine::Node* Find(const PopupContainer* container, std::string_view name)
    {
        return container != nullptr ? container->GetNode().FindDescendant(name) : nullptr;
    }

    Engine::Headless::Harness harness;
    Engine::Headless::UiDriver& ui = harness.Extension<Engine::Headless::UiDriver>();
    PopupManager* manager = nullptr;
};

} // namespace Tazmerin::Testing
