// The game-mode selection driven like a player: its cards come from the overlay's catalogue, a
// card's select button reports the game type, the close button removes the panel.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/headless/harness.h"
#include "engine/headless/ui_driver.h"
#include "engine/services/log.h"
#include "engine/services/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "progression/game_modes/game_mode_selection_layout.h"
#include "progression/game_modes/game_mode_selection_view.h"
#include "session/localization/language.h"
#include "support/client_state.h"
#include "ui/overlay/canvas_utilities.h"

namespace Tazmerin::Testing {
namespace {

// SetUp selects locale 1, the tr column, so the cards are expected to read "Fitil" and "Fitili
// geç." and not the keys that the catalogue holds.
constexpr const char* kTable = "key,en,tr\n"
                               "MODE_FUSE,Fuse,Fitil\n"
                               "MODE_FUSE_INFO,Beat the fuse.,Fitili geç.\n"
                               "MODE_WHEEL,Wheel,Çark\n"
                               "MODE_WHEEL_INFO,Spin the wheel.,Çarkı çevir.\n"
                               "MODE_CHAIN,Chain,Zincir\n"
                               "MODE_CHAIN_INFO,Link the words.,Kelimeleri bağla.\n"
                               "GAMETYPE_CHOOSE,Choose a game,Bir oyun seç\n"
                               "GAMETYPE_NEW,New!,Yeni!\n"
                               "GAMETYPE_PLAY,Play,Oyna\n"
                               "COMMON_CLOSE,Close,Kapat\n";

// The assets path has to be a string literal, since it is joined to "/icons/" at compile time. The
// result is shared, which lets a test compare a card's sprite with the very object it passed in.
std::shared_ptr<Engine::Sprite> Picture(const char* name)
{
    return Engine::Sprite::FromPngFile(name, std::string(TAZMERIN_ASSETS_DIR "/icons/") + name + ".png").Value;
}

class GameModeSelection : public ClientStateTest {
protected:
    void SetUp() override
    {
        ClientStateTest::SetUp();
        Language::Use(LocalizationTable::Parse(kTable));
        Language::SelectLocale(1);
    }

    // A scene with a menu button, the overlay (when `modes` is given) and the panel over them.
    void Open(std::optional<std::vector<GameModeData>> modes)
    {
        // The panel is instantiated last: it has to lie over the menu button, and it takes its
        // cards from the overlay, which must already be there with its modes filled in.
        harness.Build([&](Engine::Node& root) {
            // Beside the panel, where only the backdrop covers it.
            Engine::Button& menu = Engine::DefaultControls::CreateButton(root, "MenuButton", "Menu", {160.0f, 80.0f});
            menu.GetNode().SetAnchoredPosition({-540.0f, -280.0f});
            // The subscription is stored in the fixture so that it outlives this callback.
            menuClicks = menu.OnClick.Subscribe([this] { ++menuClicked; });
            // No value means no overlay at all, while an empty list gives an overlay without
            // modes. The two cases are reported differently, so they must not be merged.
            if (modes) {
                auto& overlay = root.AddChild("Overlay").AddComponent<CanvasUtilities>();
                overlay.BuildStandardLook = false;
                overlay.GameModes = std::move(*modes);
            }
            view = GameModeSelectionLayout::Panel().Instantiate(root);
        });
        // Can be done only after the build, which is what sets the view. Choices are collected in
        // order, so a test can check both how many came and which.
        selections = view->OnGameModeSelected.Subscribe([this](int index) { selected.push_back(index); });
        harness.RunFrames(2);
    }

    static std::string TextOf(const Engine::Weak<Engine::Text>& text) { return text->GetText(); }

    Engine::Headless::Harness harness;
    Engine::Headless::UiDriver& ui = harness.Extension<Engine::Headless::UiDriver>();
    GameModeSelectionView* view = nullptr;
    std::vector<int> selected;
    int menuClicked = 0;
    Engine::Subscription selections;
    Engine::Subscription menuClicks;
};

TEST_F(GameModeSelection, ShowsOneCardPerModeInCatalogueOrderWithEveryButTheFirstMarkedNew)
{
    const auto fuse = Picture("gametype_wordbomb");
    const auto wheel = Picture("gametype_wheel");
    // The third mode has no picture on purpose, to cover the hidden image next to two that are
    // shown.
    Open(std::vector<GameModeData>{{"MODE_FUSE", "MODE_FUSE_INFO", fuse}, {"MODE_WHEEL", "MODE_WHEEL_INFO", wheel}, {"MODE_CHAIN", "MODE_CHAIN_INFO", nullptr}});

    const std::vector<GameModeView*> cards = view->Cards();
    ASSERT_EQ(cards.size(), 3u);
    const std::vector<std::string> names{"Fitil", "Çark", "Zincir"};
    const std::vector<std::string> details{"Fitili geç.", "Çarkı çevir.", "Kelimeleri bağla."};
    const std::vector<std::shared_ptr<Engine::Sprite>> pictures{fuse, wheel, nullptr};
    for (std::size_t i = 0; i < cards.size(); ++i) {
        SCOPED_TRACE(i);
        // The name ends in the card's index, which is how the click tests address a single card's
        // button.
        EXPECT_EQ(cards[i]->GetNode().Name(), "GameModeView " + std::to_string(i));
        EXPECT_EQ(cards[i]->GetNode().Parent(), view->Parts().ViewContent.Get());
        EXPECT_EQ(TextOf(cards[i]->NameText), names[i]);
        EXPECT_EQ(TextOf(cards[i]->DetailText), details[i]);
        // Compares the pointers, so the card has to show the same sprite object as the catalogue
        // and not merely an equal picture.
        EXPECT_EQ(cards[i]->ModeImage->Sprite(), pictures[i]);
        // A mode without a picture shows no empty box.
        EXPECT_EQ(cards[i]->ModeImage->GetNode().ActiveSelf(), pictures[i] != nullptr);
        // Only the first card, index 0, goes without the mark.
        EXPECT_EQ(cards[i]->NewObject->ActiveInHierarchy(), i != 0);
    }
    // Side by side, left to right.
    EXPECT_LT(ui.CentreOf("GameModeView 0").x, ui.CentreOf("GameModeView 1").x);
    EXPECT_LT(ui.CentreOf("GameModeView 1").x, ui.CentreOf("GameModeView 2").x);
}

TEST_F(GameModeSelection, ChoosingACardReportsItsIndexAndKeepsThePanelOpen)
{
    Open(std::vector<GameModeData>{{"MODE_FUSE", "MODE_FUSE_INFO", nullptr}, {"MODE_WHEEL", "MODE_WHEEL_INFO", nullptr}});
    // The second card is chosen first, so a report that merely counted clicks would give 0 here
    // and fail.
    ui.Click("GameModeView 1/SelectModeButton");
    harness.RunFrames(2);
    EXPECT_EQ(selected, std::vector<int>{1});
    // A second choice is reported as well: selecting neither closes the panel nor locks it, and
    // the listener decides what follows.
    ui.Click("GameModeView 0/SelectModeButton");
    EXPECT_EQ(selected, (std::vector<int>{1, 0}));
    EXPECT_NE(harness.App().FindNode("GameModeSelectionView"), nullptr);
}

TEST_F(GameModeSelection, TheBackdropKeepsClicksFromTheMenuAndTheCloseButtonRemovesThePanel)
{
    Open(std::vector<GameModeData>{{"MODE_FUSE", "MODE_FUSE_INFO", nullptr}});
    // Nothing of the panel but its backdrop lies over this spot, so a count of zero means the
    // backdrop caught the click.
    ui.Click("MenuButton");
    EXPECT_EQ(menuClicked, 0);

    ui.Click("CloseButton");
    // Removal is checked after a frame has run, not straight after the click.
    harness.RunFrames(1);
    EXPECT_EQ(harness.App().FindNode("GameModeSelectionView"), nullptr);
    EXPECT_TRUE(selected.empty());
    // The same click now gets through, which proves that the first one was aimed correctly and was
    // held back by the panel. Closing has also reported no choice.
    ui.Click("MenuButton");
    EXPECT_EQ(menuClicked, 1);
}

TEST_F(GameModeSelection, WithoutAnOverlayOrModesItShowsNoCardsAndSaysWhy)
{
    for (const bool withOverlay : {false, true}) {
        SCOPED_TRACE(withOverlay);
        // Capture starts before the scene is built, because the error is logged while the panel
        // looks for its modes. Each round has its own capture, so the first message cannot satisfy
        // the second check.
        Engine::ScopedLogCapture log;
        Open(withOverlay ? std::optional<std::vector<GameModeData>>(std::vector<GameModeData>{}) : std::nullopt);
        EXPECT_TRUE(view->Cards().empty());
        EXPECT_EQ(view->Parts().ViewContent->ChildCount(), 0u);
        EXPECT_TRUE(log.HasError(withOverlay ? "catalogue is empty" : "no overlay"));
        // Even without cards the panel must be possible to leave, or the player would be stuck
        // behind its backdrop.
        ui.Click("CloseButton");
        harness.RunFrames(1);
        EXPECT_EQ(harness.App().FindNode("GameModeSelectionView"), nullptr);
    }
}

} // namespace
} // namespace Tazmerin::Testing
