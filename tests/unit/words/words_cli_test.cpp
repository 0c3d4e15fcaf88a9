// `tazmerin-words groups LANG [--min N]` prints the counts the letter-group drawing uses: each
// group with its number of words and of common words; --min keeps the groups with at least N
// common words. Groups that only forms nobody uses reach (Spanish IAI, Portuguese SSM) fall out.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "support/child_process.h"
#include "words/dictionary.h"

namespace Tazmerin::Words {
namespace {

struct Counts {
    std::uint32_t Words = 0;
    std::uint32_t Common = 0;
};

std::map<std::string, Counts> Groups(const std::vector<std::string>& arguments)
{
    std::vector<std::string> command{TAZMERIN_WORDS_PROGRAM, "--words", TAZMERIN_WORDS_DIR, "groups"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    Testing::ChildProcess child(command);
    std::map<std::string, Counts> groups;
    while (const auto line = child.ReadLine(std::chrono::seconds(60))) {
        std::istringstream fields(*line);
        std::string letters;
        Counts counts;
        fields >> letters >> counts.Words >> counts.Common;
        EXPECT_TRUE(fields && !letters.empty()) << *line;
        groups[letters] = counts;
    }
    EXPECT_EQ(child.Wait(std::chrono::seconds(60)), 0);
    return groups;
}

TEST(WordsGroupsCommand, PrintsTheWordAndCommonWordCountsOfEveryGroup)
{
    const auto spanish = Dictionary::Load(WordLanguage::Spanish, TAZMERIN_WORDS_DIR);
    const auto all = Groups({"es"});
    EXPECT_EQ(all.size(), spanish->Groups().Groups().size());
    for (const std::string group : {"IAI", "TEI", "CA", "ION"}) {
        ASSERT_TRUE(all.contains(group)) << group;
        EXPECT_EQ(all.at(group).Words, spanish->Groups().WordsContaining(group)) << group;
        EXPECT_EQ(all.at(group).Common, spanish->Groups().CommonWordsContaining(group)) << group;
    }
    // Thousands of vosotros forms, hardly an everyday word.
    EXPECT_GE(all.at("IAI").Words, 500u);
    EXPECT_LT(all.at("IAI").Common, 50u);
}

TEST(WordsGroupsCommand, KeepsOnlyGroupsWithEnoughCommonWords)
{
    for (const auto& [language, unsolvable] : {std::pair<std::string, std::string>{"es", "IAI"}, {"pt", "SSM"}}) {
        const auto common = Groups({language, "--min", "50"});
        EXPECT_GT(common.size(), 100u) << language;
        EXPECT_FALSE(common.contains(unsolvable)) << language;
        for (const auto& [letters, counts] : common) {
            EXPECT_GE(counts.Common, 50u) << language << " " << letters;
        }
    }
}

} // namespace
} // namespace Tazmerin::Words
