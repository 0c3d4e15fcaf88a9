// Every failure key the server sends is one the client can translate.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "server/failure_keys.h"

namespace {

std::set<std::string> LocalizationKeys()
{
    std::ifstream table(std::filesystem::path(TAZMERIN_SOURCE_DIR) / "assets/localization/Localization.csv");
    std::set<std::string> keys;
    std::string line;
    while (std::getline(table, line)) {
        // The key is the text before the first comma; without a comma, find returns npos and
        // substr keeps the whole line.
        keys.insert(line.substr(0, line.find(',')));
    }
    return keys;
}

TEST(FailureKeys, AreAllInTheLocalizationTable)
{
    const std::set<std::string> keys = LocalizationKeys();
    // A table that cannot be opened gives an empty set, which is reported here once instead of as
    // every key missing.
    ASSERT_FALSE(keys.empty());
    for (std::string_view key : Tazmerin::Server::FailureKeys::All) {
        EXPECT_TRUE(keys.count(std::string(key))) << key;
    }
}

} // namespace
