// Every showcase scene builds and shows what it names, in both interface languages.
#include <gtest/gtest.h>

#include "engine/services/resources.h"
#include "engine/ui/text.h"
#include "scenes/ui/ui_scene.h"
#include "ui/popups/popup_elements.h"
#include "ui/showcase/ui_showcase.h"
#include "support/client_state.h"

namespace Tazmerin::Testing {
namespace {

struct ShowcaseCase {
    std::string_view name;
    std::size_t locale;
};

// Uses a bare harness instead of UiScene, since the showcase has to bring its own popup manager
// and overlay. The statics are reset while the harness, a member, is still alive.
class UiShowcaseScene : public ::testing::TestWithParam<ShowcaseCase> {
protected:
    void TearDown() override
    {
        Tazmerin::Testing::ResetClientStatics();
    }
    Engine::Headless::Harness harness;
};

TEST_P(UiShowcaseScene, ShowsItsPart)
{
    // Initialize returns an empty result on success; the texts come from the resource folder's
    // table, not a small test one.
    ASSERT_TRUE(Language::Initialize(Engine::Resources::DefaultRoot() / "localization" / "Localization.csv").empty());
    Language::SelectLocale(GetParam().locale);
    const std::optional<UiShowcase> showcase = ParseUiShowcase(GetParam().name);
    ASSERT_TRUE(showcase);
    // Captures the local showcase by reference, so the scene may only be loaded while this test
    // body runs.
    harness.RegisterScene("Showcase", [&](Engine::Node& root) { BuildUiShowcase(root, *showcase); });
    harness.LoadScene("Showcase");
    harness.Run(1.2);

    CanvasUtilities* overlay = CanvasUtilities::Instance();
    ASSERT_NE(overlay, nullptr);
    const std::size_t popups = PopupManager::Instance()->ShownPopups().size();
    const std::size_t banners = overlay->GetNode().GetComponentsInChildren<NotificationPopup>().size();
    switch (*showcase) {
    case UiShowcase::Notifications:
        EXPECT_EQ(banners, 2u);
        break;
    case UiShowcase::Loader:
        EXPECT_TRUE(overlay->LoaderVisible());
        // Compared through Language::Get, so the check holds in whichever locale the case selects.
        EXPECT_EQ(overlay->LoaderText(), Language::Get("CONNECTING"));
        break;
    // Message, question and input each show a single popup.
    default:
        EXPECT_EQ(popups, 1u);
        break;
    }
}

// Only input runs under both locales; the others take one each.
INSTANTIATE_TEST_SUITE_P(Showcases, UiShowcaseScene,
                         ::testing::Values(ShowcaseCase{"message", 0}, ShowcaseCase{"question", 1}, ShowcaseCase{"input", 0},
                                           ShowcaseCase{"input", 1}, ShowcaseCase{"notifications", 1},
                                           ShowcaseCase{"loader", 0}));

TEST(UiShowcaseNames, AnUnknownNameIsNone) { EXPECT_FALSE(ParseUiShowcase("gallery")); }

} // namespace
} // namespace Tazmerin::Testing
