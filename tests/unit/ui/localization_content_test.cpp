// Checks the committed table: every key the client and the server use is there in both
// languages, the translations keep their numbered items, and every literal key that code
// passes to Language::Get has a row.
#include "session/localization/available_locales.h"
#include "session/localization/localization_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

// Loads the committed CSV table once for the whole suite and checks it from several sides: its raw
// bytes, its own rows, the locales on offer, and the keys that code asks for. Those keys come from
// the lists below and from a regex scan of the .cpp and .h files under src, and each goes through
// ExpectBothTexts, which wants a non-empty text in both languages. The tests share the table
// through Table(), which may be called only between SetUpTestSuite and TearDownTestSuite. The
// scanner also has a test of its own that needs no table.
const std::filesystem::path kTablePath = std::filesystem::path(TAZMERIN_SOURCE_DIR) / "assets/localization/Localization.csv";

// A key that reaches Language::Get through a variable escapes the source scan, so this list and
// the server and game-type lists are what demand its row. A new key of that kind has to be added
// by hand.
const std::vector<std::string> kKeysUsedByTheClient = {
    "ARE_YOU_SURE_DELETE", "BOX_DONTHAVEENOUGHCOINS", "CANT_CONNECT_TO_SERVER", "CANT_CONNECT_TO_SERVER_RETRY",
    "CANT_QUICK_FIND_LOBBY", "CHANGE_AVATAR", "CHANGE_USERNAME_POPUP", "CODE", "COIN", "CONNECTING", "CONNECTION_TAMPERED", "COPY",
    "CREATING_LOBBY", "DELETE_MY_ACCOUNT", "ENTER_LOBBY_CODE", "FAST", "GAMEMODE", "GAMEMODE_CONTINUOUS",
    "GAMEMODE_LENGTH_LIMITED", "GAMEMODE_RANDOM", "GAMESPEED", "GAME_HIGHEST_COMBO", "GAME_HIGHEST_SCORE",
    "GAME_LEAVE_WARNING", "GAME_LONGESTWORD", "GAME_WRITTENBEFORE", "GAME_WRONG", "IN_GAME", "JOINDISCORD_FORCODE",
    "JOINING_LOBBY", "LANGUAGE", "LANGUAGE_ENGLISH", "LANGUAGE_TURKISH", "LANG_ESPANOL", "LANG_FRENCH", "LANG_PORT",
    "LEAVING_LOBBY", "LEVEL", "LEVEL_UP", "LOADING", "LOGOUT", "MODINFO_CONTINUOUS", "MODINFO_COUNT",
    "MODINFO_IMAGES", "MODINFO_NORMAL", "Menu_OrLogin", "Menu_OrRegister", "NORMAL", "PASSWORD_LENGTH_ERROR",
    "POPUP_CANCEL", "POPUP_NO", "POPUP_OK", "POPUP_SEND", "POPUP_YES", "RADIAL_GAME_INFO", "RECOMMENDED_USER_COUNT",
    "ROOMCODE_COPIED", "ROUND", "RUSURE_LOGOUT", "SCENE_LOADING", "SCORE", "SERVER_KEY_CHANGED",
    "SERVER_KEY_MISMATCH", "SERVER_KEY_REFUSED", "SERVER_MAINTENANCE",
    "SCREENSHOT_FAILED", "SCREENSHOT_SAVED", "SETTINGS_BOMB_SOUND", "SETTINGS_FULLSCREEN", "SETTINGS_SETTINGS",
    "SETTINGS_SOUND", "SETTINGS_UI_SCALE", "SHOW_DEVICE_PASS", "SIGNING_IN", "SLOW",
    "SUBMIT_WORD_LENGTH_ERROR", "SUGGEST_WORD", "SUGGEST_WORD_LENGTH_ERROR", "TAZMERIN_REGISTERINFO",
    "USERNAME_IS_PLAYING", "USERNAME_LENGTH_ERROR", "USER_WELCOME", "VERSION_ERROR", "WAITING_FOR_PLAYERS", "WORDS",
    "YOUR_TURN", "YOU_ARE_KICKED"};

// Every error key the server may answer a request with (FailedOperationResponse).
const std::vector<std::string> kServerFailureKeys = {
    "ACCOUNT_IN_USE", "ALREADY_IN_ROOM", "BOX_COMPLETE", "BOX_NOT_FOUND", "CHAT_TOO_FAST", "CODE_ALREADY_USED", "INVALID_CODE",
    "INVALID_REQUEST", "INVALID_ROOM_SETTINGS", "INVALID_USERNAME", "KICKED_FROM_ROOM", "LOGIN_FAILED",
    "MATCH_IN_PROGRESS", "MODE_NOT_AVAILABLE", "NOT_ENOUGH_EMERALDS", "NOT_HOST", "NOT_IN_ROOM", "NOT_LOGGED_IN",
    "NOT_YOUR_TURN", "PLAYER_NOT_FOUND", "ROOM_FULL", "ROOM_NOT_FOUND", "SERVER_ERROR", "TOO_MANY_LOGIN_ATTEMPTS",
    "TOO_MANY_REQUESTS", "USERNAME_TAKEN", "WRONG_PASSWORD"};

// Name and description of each entry of the game-type catalogue, in catalogue order.
const std::vector<std::string> kGameTypeKeys = {
    "GAMETYPE_WORDBOMB", "GAMETYPE_WORDBOMB_INFO", "GAMETYPE_WHEEL", "GAMETYPE_WHEEL_INFO"};

// The keys fetched with arguments, and the items their texts must hold; every other text holds none.
const std::map<std::string, std::set<std::string>> kItemsByKey = {
    {"LEVEL", {"{0}"}}, {"LEVEL_UP", {"{0}"}}, {"USER_WELCOME", {"{0}"}}, {"ROUND", {"{0}"}},
    {"USERNAME_IS_PLAYING", {"{0}"}}, {"WAITING_FOR_PLAYERS", {"{0}", "{1}"}}, {"KICK_PLAYER_QUESTION", {"{0}"}},
    {"CODE_REDEEMED", {"{0}", "{1}", "{2}"}}, {"SERVER_KEY_CHANGED", {"{0}", "{1}"}},
    {"SCREENSHOT_SAVED", {"{0}"}}, {"SCREENSHOT_FAILED", {"{0}"}}, {"SETTINGS_UI_SCALE", {"{0}"}},
    {"SERVER_KEY_MISMATCH", {"{0}"}}, {"GIFT_FOR", {"{0}"}}, {"GAME_MISSING_PART", {"{0}"}}};

// Words that read the same in both languages.
const std::set<std::string> kSameInBothLanguages = {"NORMAL"};

std::string ReadFile(const std::filesystem::path& path)
{
    // Binary mode keeps line ends as they are stored, which the header check needs to tell \n from
    // \r\n.
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened gives an empty string, not an error; for the table, the header
    // check then fails.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Returns a set, so a repeated item counts once and the order of the items is free: a Turkish text
// may put {1} before {0} and still equal the English one.
std::set<std::string> FormatItems(std::string_view text)
{
    // At least one digit must stand between the braces: {0} and {10} match, {} and {name} do not.
    static const std::regex item(R"(\{[0-9]+\})");
    std::set<std::string> items;
    // The regex iterator walks std::string iterators and keeps pointing into the text, so the view
    // is copied into a string that outlives the loop.
    const std::string copy(text);
    for (auto match = std::sregex_iterator(copy.begin(), copy.end(), item); match != std::sregex_iterator(); ++match) {
        items.insert(match->str());
    }
    return items;
}

// The literal keys in calls such as Language::Get("KEY") or Language.Get("KEY", {level}).
std::set<std::string> LiteralKeysPassedToLanguageGet(const std::string& source)
{
    // The word boundary keeps MyLanguage out, and the capture stops at the closing quote, so
    // further arguments do not matter. A literal with a backslash in it does not match. The last
    // quote is written with a backslash because a bracket followed directly by a quote would end
    // the raw string.
    static const std::regex call(R"(\bLanguage\s*(?:::|\.)\s*Get\s*\(\s*"([^"\\]*)\")");
    std::set<std::string> keys;
    for (auto match = std::sregex_iterator(source.begin(), source.end(), call); match != std::sregex_iterator(); ++match) {
        // Group 1 is the text between the quotes. It is copied, so the result stays valid after
        // the source text is gone.
        keys.insert((*match)[1].str());
    }
    return keys;
}

class CommittedTable : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so the file is parsed once and not for each
    // test. Load errors do not stop the suite here; LoadsWithoutErrors reports them.
    static void SetUpTestSuite() { _table = new LocalizationTable(LocalizationTable::LoadFile(kTablePath)); }
    static void TearDownTestSuite()
    {
        delete _table;
        // When gtest repeats the run, SetUpTestSuite is called again and fills the pointer with a
        // fresh table.
        _table = nullptr;
    }

    static const LocalizationTable& Table() { return *_table; }

    // Uses EXPECT, not ASSERT, so one run reports every missing text; the second argument tells
    // which list, row or source file asked for the key.
    static void ExpectBothTexts(const std::string& key, const std::string& where)
    {
        for (const char* locale : {"en", "tr"}) {
            // A key without a row and a row with an empty cell both count as missing.
            const std::optional<std::string_view> text = Table().Text(locale, key);
            EXPECT_TRUE(text && !text->empty()) << where << ": no " << locale << " text for \"" << key << "\"";
        }
    }

private:
    static inline LocalizationTable* _table = nullptr;
};

TEST_F(CommittedTable, LoadsWithoutErrors)
{
    for (const LocalizationTable::LoadError& error : Table().Errors()) {
        ADD_FAILURE() << kTablePath.string() << ": " << error.Describe();
    }
    // Compares the whole list, so an extra, missing or reordered language fails here.
    EXPECT_EQ(Table().Locales(), (std::vector<std::string>{"en", "tr"}));
}

TEST_F(CommittedTable, IsPlainUtf8WithTheDocumentedHeader)
{
    const std::string raw = ReadFile(kTablePath);
    // The header check would fail on a byte order mark too; this one names the cause.
    EXPECT_FALSE(raw.starts_with("\xEF\xBB\xBF")) << "the file starts with a byte order mark";
    // The line end is part of the prefix, so a fourth column in the header is refused.
    EXPECT_TRUE(raw.starts_with("key,en,tr\n") || raw.starts_with("key,en,tr\r\n"));
}

TEST_F(CommittedTable, KeysAreSortedAndUnique)
{
    const std::vector<std::string>& keys = Table().Keys();
    // The tests that loop over Keys() would pass on an empty table without checking anything.
    ASSERT_FALSE(keys.empty());
    // Finds the first key that is not smaller than its successor, so equal neighbours fail as
    // well. The order is by byte value, not by alphabet: MODINFO_NORMAL comes before Menu_OrLogin,
    // because capitals sort before small letters.
    const auto unsorted = std::adjacent_find(keys.begin(), keys.end(), std::greater_equal<>());
    // The message is built only when the check fails, so the iterator is never dereferenced at the
    // end of the list.
    EXPECT_EQ(unsorted, keys.end()) << "\"" << *unsorted << "\" is out of order or repeated";
}

TEST_F(CommittedTable, HasEveryKeyTheClientUses)
{
    for (const std::string& key : kKeysUsedByTheClient) {
        ExpectBothTexts(key, "client key");
    }
}

TEST_F(CommittedTable, HasEveryServerFailureKey)
{
    for (const std::string& key : kServerFailureKeys) {
        ExpectBothTexts(key, "server failure key");
    }
}

TEST_F(CommittedTable, HasTheGameTypeCatalogue)
{
    for (const std::string& key : kGameTypeKeys) {
        ExpectBothTexts(key, "game type");
    }
}

TEST_F(CommittedTable, EveryRowHasBothTexts)
{
    for (const std::string& key : Table().Keys()) {
        ExpectBothTexts(key, "row");
    }
}

TEST_F(CommittedTable, TranslationsKeepTheirFormatItems)
{
    for (const std::string& key : Table().Keys()) {
        const auto expected = kItemsByKey.find(key);
        // A key that is not in the map must have no items at all, so a stray {0} in a plain text
        // fails.
        const std::set<std::string> wanted = expected == kItemsByKey.end() ? std::set<std::string>{} : expected->second;
        // A missing text counts as one without items here; EveryRowHasBothTexts is the test that
        // reports it.
        EXPECT_EQ(FormatItems(Table().Text("en", key).value_or("")), wanted) << "English text of " << key;
        EXPECT_EQ(FormatItems(Table().Text("tr", key).value_or("")), wanted) << "Turkish text of " << key;
    }
}

TEST_F(CommittedTable, TurkishTextsAreTranslated)
{
    for (const std::string& key : Table().Keys()) {
        if (kSameInBothLanguages.contains(key)) {
            continue;
        }
        // Compares the optionals themselves, so two missing texts are equal and fail too.
        EXPECT_NE(Table().Text("en", key), Table().Text("tr", key)) << key << " is not translated";
    }
}

TEST_F(CommittedTable, EveryAvailableLocaleIsAColumn)
{
    for (std::size_t position = 0; position < AvailableLocales::Count(); ++position) {
        const std::string code(AvailableLocales::At(position));
        EXPECT_NE(std::find(Table().Locales().begin(), Table().Locales().end(), code), Table().Locales().end())
            << "position " << position << " names " << code;
    }
}

TEST(LanguageGetScanner, FindsLiteralKeysOnly)
{
    // The first three calls vary the separator, the spacing and the arguments. The others must
    // give nothing: a variable instead of a literal, a longer class name, and a different method.
    const std::string source = R"(
        title = Language::Get("TITLE");
        level = Language.Get( "LEVEL", {level});
        spaced = Language :: Get ("SPACED");
        name = Language::Get(data.Name);
        other = MyLanguage::Get("NOT_OURS");
        set = Language::Set("NOT_A_GET");
    )";
    EXPECT_EQ(LiteralKeysPassedToLanguageGet(source), (std::set<std::string>{"TITLE", "LEVEL", "SPACED"}));
}

TEST_F(CommittedTable, HasEveryLiteralKeyPassedToLanguageGetInTheSources)
{
    // Only src is walked, so the made-up keys in the scanner's test are not looked up in the
    // table.
    const std::filesystem::path sources = std::filesystem::path(TAZMERIN_SOURCE_DIR) / "src";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sources)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) {
            continue;
        }
        // The file text is a temporary, but the scan returns a set that owns its keys, so looping
        // over it is sound.
        for (const std::string& key : LiteralKeysPassedToLanguageGet(ReadFile(entry.path()))) {
            // The path relative to the source root goes into the failure message, and a key used
            // in several files is checked for each of them.
            ExpectBothTexts(key, std::filesystem::relative(entry.path(), TAZMERIN_SOURCE_DIR).string());
        }
    }
}

} // namespace
