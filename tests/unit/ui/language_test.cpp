// The Language facade: texts in the selected language by position of the locale list, the
// fallback to English and then to the key, and numbered arguments.
#include "session/localization/language.h"

#include <gtest/gtest.h>

namespace {

// Language keeps its table and selected locale in static state shared by all tests, so each test
// starts from a reset and leaves one behind. The last row has no Turkish text on purpose, for the
// fallback test.
class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Language::Reset();
        Language::Use(LocalizationTable::Parse("key,en,tr\n"
                                               "POPUP_OK,OK,Tamam\n"
                                               "LEVEL,Level {0},Seviye {0}\n"
                                               "ONLY_EN,Only English,\n"));
    }
    void TearDown() override { Language::Reset(); }
};

TEST_F(LanguageTest, SelectsTheLocaleByItsPositionInTheList)
{
    EXPECT_EQ(Language::Get("POPUP_OK"), "OK");
    // Position 1 is Turkish, and so is position 2 below.
    Language::SelectLocale(1);
    EXPECT_EQ(Language::SelectedLocale(), "tr");
    EXPECT_EQ(Language::Get("POPUP_OK"), "Tamam");
    Language::SelectLocale(2); // the menu settings' position for Turkish
    EXPECT_EQ(Language::Get("POPUP_OK"), "Tamam");
    // A position with no locale selects English instead of failing.
    Language::SelectLocale(200);
    EXPECT_EQ(Language::Get("POPUP_OK"), "OK");
}

TEST_F(LanguageTest, MissingTextsFallBackToEnglishThenToTheKey)
{
    Language::SelectLocale(1);
    EXPECT_EQ(Language::Get("ONLY_EN"), "Only English");
    EXPECT_EQ(Language::Get("NO_SUCH_KEY"), "NO_SUCH_KEY");
}

TEST_F(LanguageTest, FillsNumberedArguments)
{
    Language::SelectLocale(1);
    EXPECT_EQ(Language::Get("LEVEL", {12}), "Seviye 12");
}

TEST_F(LanguageTest, InitializeLoadsOnceAndReportsProblems)
{
    // Drops the table from SetUp; otherwise Initialize would find one in place and load nothing.
    Language::Reset();
    const auto errors = Language::Initialize("/nonexistent/Localization.csv");
    EXPECT_TRUE(Language::Initialized());
    // A missing file gives one error and still counts as initialised, so texts fall back to their
    // keys.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(Language::Get("POPUP_OK"), "POPUP_OK");

    const auto file = std::string(TAZMERIN_SOURCE_DIR) + "/assets/localization/Localization.csv";
    EXPECT_TRUE(Language::Initialize(file).empty()); // already initialised: nothing loads again
    EXPECT_EQ(Language::Get("POPUP_OK"), "POPUP_OK");
    // Only a reset lets the real file load.
    Language::Reset();
    EXPECT_TRUE(Language::Initialize(file).empty());
    EXPECT_NE(Language::Get("POPUP_OK"), "POPUP_OK");
}

} // namespace
