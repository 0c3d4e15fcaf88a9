/*
 * Parses small CSV texts into translation tables and checks what lookups, listings and error
 * reports give back. A lookup by locale and key tries that language's cell, then the English one,
 * and ends at the key itself. Most fallback checks share one table that is built on first use and
 * is const, while the parsing checks build their own. Bad rows are compared by line number, and a
 * bad header must leave a table with no keys or locales that still answers lookups. The last test
 * covers the fixed mapping from control positions to locale codes.
 */
#include "session/localization/available_locales.h"
#include "session/localization/localization_table.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Keeps the order of the reports and drops their wording, so a test can compare positions without
// depending on the message text.
std::vector<std::size_t> ErrorLines(const LocalizationTable& table)
{
    std::vector<std::size_t> lines;
    for (const LocalizationTable::LoadError& error : table.Errors()) {
        lines.push_back(error.Line);
    }
    return lines;
}

// Parsed on the first call and then shared. The rows with an empty cell still have three fields,
// so they load without an error and exercise the fallback.
const LocalizationTable& SmallTable()
{
    static const LocalizationTable table = LocalizationTable::Parse(
        "key,en,tr\n"
        "BOTH,Hello,Merhaba\n"
        "EN_ONLY,Only English,\n"
        "TR_ONLY,,Sadece Türkçe\n"
        "LEVEL,Level {0},\n");
    return table;
}

struct LookupCase {
    std::string locale;
    std::string key;
    std::string expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// the struct. A failing case then prints as tr/BOTH.
void PrintTo(const LookupCase& value, std::ostream* out) { *out << value.locale << "/" << value.key; }

class Fallback : public ::testing::TestWithParam<LookupCase> {};

TEST_P(Fallback, GoesToEnglishThenToTheKey)
{
    // A rejected row would make lookups fall through to the key, so a broken table stops the test
    // here instead of showing up as a wrong translation.
    ASSERT_TRUE(SmallTable().Errors().empty());
    EXPECT_EQ(SmallTable().Get(GetParam().locale, GetParam().key), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Order, Fallback, ::testing::Values(
    LookupCase{"tr", "BOTH", "Merhaba"},
    LookupCase{"en", "BOTH", "Hello"},
    LookupCase{"tr", "TR_ONLY", "Sadece Türkçe"},
    LookupCase{"tr", "EN_ONLY", "Only English"},   // empty Turkish text
    LookupCase{"en", "TR_ONLY", "TR_ONLY"},        // no English text either
    LookupCase{"tr", "MISSING", "MISSING"},
    LookupCase{"de", "BOTH", "Hello"},             // language without a column
    LookupCase{"", "BOTH", "Hello"},
    LookupCase{"tr-TR", "BOTH", "Merhaba"},        // regional code uses its language's column
    LookupCase{"en_US", "BOTH", "Hello"},
    LookupCase{"TR", "BOTH", "Hello"}));           // codes are exact

TEST(LocalizationTable, FillsArgumentsAfterFallingBack)
{
    // The Turkish cell of LEVEL is empty, so the English "Level {0}" is picked first and the 3 is
    // put into that text.
    EXPECT_EQ(SmallTable().Get("tr", "LEVEL", {3}), "Level 3");
    EXPECT_EQ(SmallTable().Get("tr", "LEVEL"), "Level {0}");
    // With no row at all the key becomes the text, and its own {0} is filled just like a
    // translated one.
    EXPECT_EQ(SmallTable().Get("tr", "NO_SUCH_{0}", {"key"}), "NO_SUCH_key");
}

TEST(LocalizationTable, TextIsTheCellWithoutFallback)
{
    EXPECT_EQ(SmallTable().Text("tr", "BOTH"), "Merhaba");
    // An empty string means the row and column exist but the cell is blank; nullopt means that the
    // key or the language is missing. Get hides this difference by falling back.
    EXPECT_EQ(SmallTable().Text("tr", "EN_ONLY"), "");
    EXPECT_EQ(SmallTable().Text("tr", "MISSING"), std::nullopt);
    EXPECT_EQ(SmallTable().Text("de", "BOTH"), std::nullopt);
    EXPECT_EQ(SmallTable().Locales(), (std::vector<std::string>{"en", "tr"}));
    // Keys come in file order: sorting would put LEVEL before TR_ONLY.
    EXPECT_EQ(SmallTable().Keys(), (std::vector<std::string>{"BOTH", "EN_ONLY", "TR_ONLY", "LEVEL"}));
}

TEST(LocalizationTable, ReadsCrlfBomAndQuotedTexts)
{
    // The byte order mark sits directly before "key" and must not become part of that header name.
    // Inside quotes a doubled quote stands for one, a comma is text, and a CRLF line break is read
    // as a plain \n.
    const LocalizationTable table = LocalizationTable::Parse(
        "\xEF\xBB\xBFkey,en,tr\r\n"
        "GREETING,\"Hi, \"\"friend\"\"\",\"İki\r\nsatır\"\r\n");
    ASSERT_TRUE(table.Errors().empty());
    EXPECT_EQ(table.Get("en", "GREETING"), "Hi, \"friend\"");
    EXPECT_EQ(table.Get("tr", "GREETING"), "İki\nsatır");
}

TEST(LocalizationTable, BadRowsAreReportedByLineAndTheRestLoads)
{
    const LocalizationTable table = LocalizationTable::Parse(
        "key,en,tr\n"
        "A,a,b\n"
        "B,only one\n"             // 3: too few fields
        "C,c,d,extra\n"            // 4: too many fields
        ",no,key\n"                // 5: empty key
        "A,again,tekrar\n"         // 6: repeated key
        "E,\"bad \"quote\",x\n"    // 7: malformed
        "F,\xC4,x\n"               // 8: not UTF-8
        "G,\"never closed,x\n"     // 9: quote never closed
        "H,h,ı\n");
    EXPECT_EQ(ErrorLines(table), (std::vector<std::size_t>{3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(table.Keys(), (std::vector<std::string>{"A", "H"}));
    // The first row of a repeated key wins, so A keeps "b" and not "tekrar".
    EXPECT_EQ(table.Get("tr", "A"), "b");
    // H follows the row with the unclosed quote, so this shows that such a quote does not swallow
    // the rows after it.
    EXPECT_EQ(table.Get("tr", "H"), "ı");
    EXPECT_EQ(table.Errors()[0].Describe(), "line 3: the row has 2 fields, the header has 3");
    EXPECT_NE(table.Errors()[3].Message.find("line 2"), std::string::npos);
}

struct HeaderCase {
    std::string label;
    std::string csv;
    std::vector<std::size_t> errorLines;
};

void PrintTo(const HeaderCase& value, std::ostream* out) { *out << value.label; }

class UnusableHeader : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(UnusableHeader, LoadsNothingAndSaysWhy)
{
    const LocalizationTable table = LocalizationTable::Parse(GetParam().csv);
    EXPECT_EQ(ErrorLines(table), GetParam().errorLines);
    EXPECT_TRUE(table.Keys().empty());
    EXPECT_TRUE(table.Locales().empty());
    // Even without an English column the lookup ends at the key, so callers get some text to show.
    EXPECT_EQ(table.Get("en", "A"), "A");
}

INSTANTIATE_TEST_SUITE_P(Headers, UnusableHeader, ::testing::Values(
    HeaderCase{"empty file", "", {1}},
    HeaderCase{"blank lines only", "\n\n", {1}},
    HeaderCase{"no key column", "id,en,tr\nA,a,b\n", {1}},
    HeaderCase{"no language column", "key\nA\n", {1}},
    HeaderCase{"repeated language", "key,en,en\nA,a,b\n", {1}},
    HeaderCase{"empty language", "key,en,\nA,a,b\n", {1}},
    HeaderCase{"malformed header", "key,\"en\nA,a,b\n", {1}}));

TEST(LocalizationTable, MissingFileIsAnErrorOnLineZero)
{
    const LocalizationTable table = LocalizationTable::LoadFile("/nonexistent/Localization.csv");
    ASSERT_EQ(table.Errors().size(), 1u);
    // Lines of a file count from 1, so 0 marks a failure that belongs to the file as a whole.
    EXPECT_EQ(table.Errors()[0].Line, 0u);
    EXPECT_NE(table.Errors()[0].Describe().find("/nonexistent/Localization.csv"), std::string::npos);
    EXPECT_EQ(table.Get("en", "POPUP_OK"), "POPUP_OK");
}

TEST(AvailableLocales, TurkishHasBothPositionsTheControlsUse)
{
    EXPECT_EQ(AvailableLocales::At(0), "en");
    EXPECT_EQ(AvailableLocales::At(1), "tr"); // start-up and the language-selection screen
    EXPECT_EQ(AvailableLocales::At(2), "tr"); // menu settings popup
    EXPECT_EQ(AvailableLocales::At(3), "en");
    EXPECT_EQ(AvailableLocales::At(255), "en");
}

} // namespace
