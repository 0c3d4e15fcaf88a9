// Every group a match shows is solvable: drawn from the real word data, it has at least the
// round's threshold of distinct words, and of common words, so that a person can solve it.
#include <gtest/gtest.h>

#include "server/match/letter_group_picker.h"
#include "server/match/word_judge.h"
#include "words/word_folding.h"
#include "words/word_library.h"

namespace Tazmerin::Server {
namespace {

// Loaded on the first call and then shared by all tests and languages. The tests keep references
// into it, which stay valid because a function's static object lives until the program ends.
const Words::WordLibrary& Library()
{
    static const Words::WordLibrary library = Words::WordLibrary::Load(TAZMERIN_WORDS_DIR);
    return library;
}

class GroupSolvability : public ::testing::TestWithParam<Words::WordLanguage> {};

TEST_P(GroupSolvability, EveryDrawnGroupHasItsRoundsThresholdOfWords)
{
    const Words::Dictionary& dictionary = *Library().Find(GetParam());
    const LetterGroupPicker picker(dictionary, {});
    MatchRandom random(11);
    for (int round : {1, 3, 4, 7, 8, 15}) {
        for (int draw = 0; draw < 50; ++draw) {
            const std::string group = picker.PickGroup(round, random);
            EXPECT_GE(dictionary.Groups().WordsContaining(group), picker.ThresholdFor(round)) << group;
            EXPECT_GE(dictionary.Groups().CommonWordsContaining(group), picker.CommonThresholdFor(round)) << group;
        }
    }
    EXPECT_EQ(picker.ThresholdFor(3), 500u);
    EXPECT_EQ(picker.ThresholdFor(4), 300u);
    EXPECT_EQ(picker.ThresholdFor(8), 100u);
}

TEST_P(GroupSolvability, LengthModeDrawsALengthThatEnoughWordsMeet)
{
    const Words::Dictionary& dictionary = *Library().Find(GetParam());
    const LetterGroupPicker picker(dictionary, {});
    MatchRandom random(5);
    for (int draw = 0; draw < 5; ++draw) {
        const GroupWithLength drawn = picker.PickGroupWithLength(1, random);
        EXPECT_GE(drawn.Length, 4);
        EXPECT_LE(drawn.Length, 9);
        EXPECT_GE(picker.WordsWithLength(drawn.Group, drawn.Length, 20), 20u) << drawn.Group << " " << drawn.Length;
    }
}

TEST_P(GroupSolvability, WheelLettersSpellAWordOfTheList)
{
    const Words::Dictionary& dictionary = *Library().Find(GetParam());
    const LetterGroupPicker picker(dictionary, {});
    MatchRandom random(3);
    const std::string letters = picker.PickWheelLetters(random);
    bool spellsOne = false;
    for (std::uint32_t index : dictionary.WheelWords()) {
        const std::string_view word = dictionary.Bases().At(index);
        if (Words::LetterCount(word) == Words::LetterCount(letters) && WordJudge::Spellable(word, letters)) {
            spellsOne = true;
            break;
        }
    }
    EXPECT_TRUE(spellsOne) << letters;
}

struct UnsolvableGroup {
    Words::WordLanguage Language;
    std::string Group;
};

class GroupsNoPersonSolves : public ::testing::TestWithParam<UnsolvableGroup> {};

// Groups reachable almost only through forms people never use: Portuguese SSM (a misspelt
// superlative), LZ (-zinho/-zão derivatives), Spanish IAI and TEI (vosotros forms).
TEST_P(GroupsNoPersonSolves, AreNotDrawnInTheFirstRounds)
{
    const Words::Dictionary& dictionary = *Library().Find(GetParam().Language);
    const LetterGroupPicker picker(dictionary, {});
    EXPECT_LT(dictionary.Groups().CommonWordsContaining(GetParam().Group), picker.CommonThresholdFor(1));
    MatchRandom random(17);
    for (int draw = 0; draw < 3000; ++draw) {
        ASSERT_NE(picker.PickGroup(1 + draw % 3, random), GetParam().Group);
    }
}

INSTANTIATE_TEST_SUITE_P(Groups, GroupsNoPersonSolves,
                         ::testing::Values(UnsolvableGroup{Words::WordLanguage::Portuguese, "SSM"},
                                           UnsolvableGroup{Words::WordLanguage::Portuguese, "LZ"},
                                           UnsolvableGroup{Words::WordLanguage::Spanish, "IAI"},
                                           UnsolvableGroup{Words::WordLanguage::Spanish, "TEI"}),
                         [](const auto& info) {
                             return std::string(Words::LanguageCode(info.param.Language)) + "_" + info.param.Group;
                         });

// Matches and bots draw from a twister that keeps its state in 32-bit words: the standard
// twister's numbers from the same seed, in half its space.
TEST(MatchRandomTest, GivesTheStandardTwistersNumbersInHalfItsSpace)
{
    for (const std::uint32_t seed : {0u, 5u, 4'000'000'000u}) {
        MatchRandom compact(seed);
        std::mt19937 standard(seed);
        for (int draw = 0; draw < 2000; ++draw) {
            ASSERT_EQ(compact(), standard()) << "seed " << seed << ", draw " << draw;
        }
    }
    EXPECT_LE(sizeof(MatchRandom), 624 * sizeof(std::uint32_t) + 16);
}

// A language added to kAllLanguages is tested without a change here; its code becomes part of the
// test's name.
INSTANTIATE_TEST_SUITE_P(Languages, GroupSolvability, ::testing::ValuesIn(Words::kAllLanguages),
                         [](const auto& info) { return std::string(Words::LanguageCode(info.param)); });

} // namespace
} // namespace Tazmerin::Server
