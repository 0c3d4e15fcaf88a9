// What a server bot plays: the language's common words, never a form only the dictionary knows,
// and further down the list of common words the harder the bot.
#include <gtest/gtest.h>

#include <set>

#include "server/bots/bot_vocabulary.h"

namespace Tazmerin::Server {
namespace {

class BotVocabularyTest : public ::testing::Test {
protected:
    BotVocabularyTest()
        : dictionary(Words::Dictionary::FromLists(
              Words::WordLanguage::English,
              {Words::WordList::FromWords(kAll), Words::WordList::FromWords(kAll), Words::Commonness::FromWords(kCommon)}))
    {
    }

    // Every form the dictionary knows, and the common ones, the most common first.
    const std::vector<std::string> kAll{"CAT", "CATS", "SCAT", "CATTLE", "CATALPA", "CATKIN", "CATENA", "RATS", "STAR"};
    const std::vector<std::string> kCommon{"STAR", "CAT", "CATS", "CATTLE", "RATS"};
    std::unique_ptr<Words::Dictionary> dictionary;
};

TEST_F(BotVocabularyTest, PlaysOnlyCommonWordsEvenWhenRareOnesFit)
{
    const BotVocabulary vocabulary(*dictionary);
    std::set<std::string> played;
    for (std::uint32_t seed = 0; seed < 40; ++seed) {
        MatchRandom random(seed);
        played.insert(vocabulary.Pick({false, "CAT", 0}, {}, random));
    }
    EXPECT_EQ(played, (std::set<std::string>{"CAT", "CATS", "CATTLE"}));
    // When only rare words are left, the bot finds none rather than play one.
    MatchRandom random(1);
    EXPECT_EQ(vocabulary.Pick({false, "CAT", 0}, {"CAT", "CATS", "CATTLE"}, random), "");
}

TEST_F(BotVocabularyTest, AHarderBotReachesFurtherDownTheCommonWords)
{
    const BotVocabulary easy(*dictionary, 2);
    const BotVocabulary hard(*dictionary, BotVocabulary::kKnownWords.back());
    EXPECT_EQ(easy.Size(), 2u); // STAR and CAT
    EXPECT_EQ(hard.Size(), kCommon.size());
    MatchRandom random(4);
    EXPECT_EQ(easy.Pick({false, "AT", 0}, {"CAT"}, random), "");
    EXPECT_FALSE(hard.Pick({false, "AT", 0}, {"CAT"}, random).empty());
    EXPECT_LT(BotVocabulary::kKnownWords[0], BotVocabulary::kKnownWords[1]);
    EXPECT_LT(BotVocabulary::kKnownWords[1], BotVocabulary::kKnownWords[2]);
}

} // namespace
} // namespace Tazmerin::Server
