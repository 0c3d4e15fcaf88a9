/*
 * Checks small platform services against fixed inputs: locale names become culture names, URLs are
 * filtered before a helper program is started, and identifiers and random numbers are tested for
 * form, range and repeatability. Tables of cases drive the locale and URL tests, so a new input is
 * a new row. The URL tests start real programs such as true and false, whose exit status is known
 * in advance.
 */
#include "engine/services/guid.h"
#include "engine/services/log.h"
#include "engine/services/platform_info.h"
#include "engine/services/random.h"
#include "engine/services/url_opener.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <thread>

namespace Tazmerin::Engine {
namespace {

struct CultureCase {
    const char* locale;
    const char* culture;
};

class CultureFromLocale : public ::testing::TestWithParam<CultureCase> {};

TEST_P(CultureFromLocale, MapsToACultureName)
{
    EXPECT_EQ(CultureNameFromLocale(GetParam().locale), GetParam().culture);
}

// Everything from the dot or @ on is dropped, then the language goes to lower case and the region
// to upper case: TR_tr becomes tr-TR. A language alone is enough, and a region may be digits, as
// in es_419. C, POSIX and malformed names such as tr_ or t1_TR give en-US.
INSTANTIATE_TEST_SUITE_P(
    Locales, CultureFromLocale,
    ::testing::Values(CultureCase{"tr_TR.UTF-8", "tr-TR"}, CultureCase{"en_US.UTF-8", "en-US"},
                      CultureCase{"de_DE@euro", "de-DE"}, CultureCase{"pt_BR", "pt-BR"},
                      CultureCase{"sr_RS.UTF-8@latin", "sr-RS"}, CultureCase{"es_419.UTF-8", "es-419"},
                      CultureCase{"TR_tr", "tr-TR"}, CultureCase{"tr", "tr"}, CultureCase{"fil_PH", "fil-PH"},
                      CultureCase{"C", "en-US"}, CultureCase{"C.UTF-8", "en-US"}, CultureCase{"POSIX", "en-US"},
                      CultureCase{"", "en-US"}, CultureCase{"tr_", "en-US"}, CultureCase{"t1_TR", "en-US"},
                      CultureCase{"/etc/passwd", "en-US"}));

struct LocaleVariablesCase {
    std::map<std::string, std::string, std::less<>> variables;
    const char* culture;
};

class CultureFromEnvironment : public ::testing::TestWithParam<LocaleVariablesCase> {};

TEST_P(CultureFromEnvironment, TakesTheFirstSetVariable)
{
    // The variables come from the case's own map, so the locale of the machine running the tests
    // has no influence.
    EXPECT_EQ(SystemCultureName(FixedEnvironment(GetParam().variables)), GetParam().culture);
}

// LC_ALL goes before LC_MESSAGES, and that before LANG. The first one found settles the answer
// even if it names no language: LC_ALL=C gives en-US although LC_MESSAGES says fr_FR.
INSTANTIATE_TEST_SUITE_P(
    Variables, CultureFromEnvironment,
    ::testing::Values(LocaleVariablesCase{{}, "en-US"},
                      LocaleVariablesCase{{{"LANG", "tr_TR.UTF-8"}}, "tr-TR"},
                      LocaleVariablesCase{{{"LANG", "tr_TR.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}}, "fr-FR"},
                      LocaleVariablesCase{{{"LANG", "tr_TR.UTF-8"}, {"LC_MESSAGES", "fr_FR"}, {"LC_ALL", "C"}}, "en-US"},
                      LocaleVariablesCase{{{"LANG", "tr_TR.UTF-8"}, {"LC_ALL", ""}}, "tr-TR"}));

TEST(Platform, TheDesktopIsNotMobile) { EXPECT_FALSE(IsMobilePlatform()); }

struct UrlCase {
    const char* url;
    bool openable;
};

class OpenableUrls : public ::testing::TestWithParam<UrlCase> {};

TEST_P(OpenableUrls, OnlyWebAndMailAddresses)
{
    EXPECT_EQ(IsOpenableUrl(GetParam().url), GetParam().openable);
    // "true" would succeed for anything it is given: a false result can only be a refusal.
    DesktopUrlOpener opener("true");
    EXPECT_EQ(opener.OpenUrl(GetParam().url), GetParam().openable);
}

// Schemes are compared whole and without regard to case, so HTTPS passes and httpsx does not. A
// web address also needs something after the slashes and may not contain spaces or line breaks. A
// leading dash is refused too; a helper could take such text for an option.
INSTANTIATE_TEST_SUITE_P(
    Addresses, OpenableUrls,
    ::testing::Values(UrlCase{"https://example.org/invite", true}, UrlCase{"http://example.org", true},
                      UrlCase{"HTTPS://EXAMPLE.ORG", true}, UrlCase{"mailto:team@example.org", true},
                      UrlCase{"file:///etc/passwd", false}, UrlCase{"javascript:alert(1)", false},
                      UrlCase{"ftp://example.org", false}, UrlCase{"/usr/bin/xterm", false},
                      UrlCase{"--help", false}, UrlCase{"https://", false}, UrlCase{"", false},
                      UrlCase{"https://example.org/a b", false}, UrlCase{"https://example.org/\n-x", false},
                      UrlCase{"httpsx://example.org", false}));

TEST(DesktopUrlOpener, ReportsAProgramThatCannotStart)
{
    ScopedLogCapture log;
    DesktopUrlOpener opener("/nonexistent/xdg-open");
    // A failure to start is already known when OpenUrl returns, unlike a helper's exit status,
    // which comes later.
    EXPECT_FALSE(opener.OpenUrl("https://example.org"));
    EXPECT_TRUE(log.HasError("cannot start /nonexistent/xdg-open"));
}

struct HelperCase {
    const char* program;
    UrlOpening::Outcome outcome;
};

class UrlHelpers : public ::testing::TestWithParam<HelperCase> {};

// A helper that starts but finds no browser ("false") is a failure too, known when it ends.
TEST_P(UrlHelpers, TheOutcomeFollowsTheHelpersExitStatus)
{
    ScopedLogCapture log;
    DesktopUrlOpener opener(GetParam().program);
    const std::shared_ptr<const UrlOpening> opening = opener.Open("https://example.org/invite");
    // Even a program that cannot start yields an object to ask, not null. The assertion also
    // protects the dereference in the loop.
    ASSERT_NE(opening, nullptr);
    // The outcome stays Pending until the helper ends, so the test polls and yields its time slice
    // between looks.
    while (opening->Current() == UrlOpening::Outcome::Pending) {
        std::this_thread::yield();
    }
    EXPECT_EQ(opening->Current(), GetParam().outcome);
}

INSTANTIATE_TEST_SUITE_P(Programs, UrlHelpers,
                         ::testing::Values(HelperCase{"true", UrlOpening::Outcome::Opened},
                                           HelperCase{"false", UrlOpening::Outcome::Failed},
                                           HelperCase{"/nonexistent/xdg-open", UrlOpening::Outcome::Failed}));

TEST(RecordingUrlOpener, RemembersOnlyAcceptedAddresses)
{
    RecordingUrlOpener opener;
    EXPECT_TRUE(opener.OpenUrl("https://example.org/store"));
    EXPECT_FALSE(opener.OpenUrl("file:///etc/passwd"));
    EXPECT_EQ(opener.Opened(), std::vector<std::string>{"https://example.org/store"});
}

TEST(Guid, IsARandomVersionFourUuidInLowerCase)
{
    // The 4 opening the third group is the UUID version, and 8, 9, a or b opening the fourth marks
    // the standard variant. regex_match needs the whole string to fit, so added braces would fail.
    const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> seen;
    for (int index = 0; index < 100; ++index) {
        const std::string guid = NewGuid();
        EXPECT_TRUE(std::regex_match(guid, form)) << guid;
        seen.insert(guid);
    }
    EXPECT_EQ(seen.size(), 100u);
}

TEST(Random, IntegerRangesExcludeTheirMaximumAndReachEveryOtherValue)
{
    // The fixed seed keeps this repeatable: with 2000 draws from 200 values, an arbitrary seed
    // would miss at least one value in roughly 1 run of 100.
    Random random(42);
    std::set<int> seen;
    for (int index = 0; index < 2000; ++index) {
        const int value = random.Range(-100, 100);
        ASSERT_GE(value, -100);
        ASSERT_LT(value, 100);
        seen.insert(value);
    }
    EXPECT_EQ(seen.size(), 200u);
    EXPECT_EQ(random.Range(5, 5), 5);
    // An empty or reversed integer range returns its first argument, here 9.
    EXPECT_EQ(random.Range(9, 3), 9);
    // The width of this range, 4294967295, does not fit in an int, so subtracting the bounds as
    // ints would overflow.
    const int extreme = random.Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    EXPECT_LT(extreme, std::numeric_limits<int>::max());
}

TEST(Random, FloatRangesIncludeBothBounds)
{
    Random random(7);
    for (int index = 0; index < 2000; ++index) {
        const float value = random.Range(0.4f, 2.3f);
        ASSERT_GE(value, 0.4f);
        ASSERT_LE(value, 2.3f);
        // Reversed float bounds, unlike integer ones, still give a value between the two.
        const float reversed = random.Range(1.5f, 1.0f);
        ASSERT_GE(reversed, 1.0f);
        ASSERT_LE(reversed, 1.5f);
    }
    EXPECT_EQ(random.Range(0.25f, 0.25f), 0.25f);
}

TEST(Random, TheSameSeedGivesTheSameSequence)
{
    Random first(1234);
    Random second(1234);
    // A neighbouring seed shows that the seed has an effect: a generator that ignored it would
    // still make a and b equal.
    Random other(1235);
    std::vector<int> a, b, c;
    for (int index = 0; index < 20; ++index) {
        a.push_back(first.Range(0, 1000000));
        b.push_back(second.Range(0, 1000000));
        c.push_back(other.Range(0, 1000000));
    }
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

} // namespace
} // namespace Tazmerin::Engine
