// The headless player's choice of words: one that fits the turn (the group, the target length or
// the wheel's letters), is a word of the language, and is none of those to avoid.
#include <gtest/gtest.h>

#include "bot/match_player.h"
#include "words/word_folding.h"

namespace {

using Tazmerin::Bot::WordChooser;
using Tazmerin::Words::TurnAsk;

class WordChooserTest : public ::testing::Test {
protected:
    WordChooserTest()
        : dictionary(Tazmerin::Words::Dictionary::FromLists(
              Tazmerin::Words::WordLanguage::English,
              {Tazmerin::Words::WordList::FromWords(kWords), Tazmerin::Words::WordList::FromWords(kWords)})),
          chooser(*dictionary, 3u)
    {
    }

    const std::vector<std::string> kWords{"CAT", "CATS", "SCAT", "CASTLE", "STAR", "TARS", "RATS", "ARTS", "TEAR"};
    std::unique_ptr<Tazmerin::Words::Dictionary> dictionary;
    WordChooser chooser;
};

TEST_F(WordChooserTest, AWordWithTheGroupAndNoneOfThoseToAvoid)
{
    EXPECT_EQ(chooser.Choose({false, "AST", 0}, {}), "CASTLE");
    EXPECT_EQ(chooser.Choose({false, "CAT", 0}, {"CAT", "SCAT"}), "CATS");
    EXPECT_EQ(chooser.Choose({false, "CAT", 0}, {"CAT", "CATS", "SCAT"}), "");
}

TEST_F(WordChooserTest, OnlyAWordOfTheTargetLength)
{
    EXPECT_EQ(chooser.Choose({false, "AT", 3}, {}), "CAT");
    const std::string four = chooser.Choose({false, "AT", 4}, {});
    EXPECT_TRUE(four == "CATS" || four == "SCAT" || four == "RATS") << four;
    EXPECT_EQ(chooser.Choose({false, "AT", 5}, {}), "");
}

TEST_F(WordChooserTest, OnTheWheelEachLetterAtMostOnce)
{
    const std::string word = chooser.Choose({true, "RTSA", 0}, {});
    EXPECT_EQ(Tazmerin::Words::LetterCount(word), 4u) << word;
    EXPECT_TRUE(Tazmerin::Words::SpelledFrom(word, "RTSA")) << word;
    // No word of the list is spelled from these (CAT needs one C, TEAR an E).
    EXPECT_EQ(chooser.Choose({true, "CXZ", 0}, {}), "");
}

TEST(WordChooserCommonness, PrefersTheCommonWordsAndFallsBackToTheEntries)
{
    const std::vector<std::string> all{"CAT", "CATALPA", "CATENA", "CATKIN", "SCAT", "STAR"};
    const auto dictionary = Tazmerin::Words::Dictionary::FromLists(
        Tazmerin::Words::WordLanguage::English,
        {Tazmerin::Words::WordList::FromWords(all), Tazmerin::Words::WordList::FromWords(all),
         Tazmerin::Words::Commonness::FromWords({"STAR", "CAT"})});
    WordChooser chooser(*dictionary, 9u);
    EXPECT_EQ(chooser.Choose({false, "CAT", 0}, {}), "CAT");
    // No common word fits: the bot still answers (it drives test matches), with an entry.
    const std::string fallback = chooser.Choose({false, "CAT", 0}, {"CAT"});
    EXPECT_TRUE(fallback == "SCAT" || fallback == "CATENA" || fallback == "CATKIN" || fallback == "CATALPA") << fallback;
}

} // namespace
