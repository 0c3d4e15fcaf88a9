// The server's check of typed words: on the fixture Turkish dictionary through Hunspell, and on
// the word data the build made from the real Hunspell dictionaries.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "words/dictionary.h"
#include "words/group_index.h"
#include "words/word_library.h"

namespace Tazmerin::Words {
namespace {

// Checks IsWord on two kinds of dictionary and then the letter-group counts that go with the word
// lists. The Turkish tests each build a small dictionary from three listed words and the fixture
// .aff and .dic files, which shows what Hunspell adds to the list. The table-driven cases and the
// count tests use the built word data of all languages, loaded once through BuiltLibrary(). The
// last test counts groups on a hand-made list, where the expected numbers can be worked out by
// eye.
const std::string kFixtures = TAZMERIN_SOURCE_DIR "/tests/unit/words/fixtures/";

// Both lists hold just these three words, so any other word a test sees accepted, such as KEDİLER
// or İSTASYONLAR, must have come through Hunspell. Each call opens the fixture files again and
// hands the caller a dictionary of its own.
std::unique_ptr<Dictionary> FixtureTurkish()
{
    return Dictionary::FromLists(WordLanguage::Turkish,
                                 {WordList::FromWords({"KEDİ", "ILIK", "ISI"}), WordList::FromWords({"KEDİ", "ILIK", "ISI"})},
                                 kFixtures + "tr_TR.aff", kFixtures + "tr_TR.dic");
}

TEST(TurkishCheck, AsksHunspellSoThatInflectionsCount)
{
    const auto turkish = FixtureTurkish();
    EXPECT_TRUE(turkish->IsWord("KEDİ"));
    EXPECT_TRUE(turkish->IsWord("KEDİLER"));
    EXPECT_TRUE(turkish->IsWord("ILIK"));
    EXPECT_TRUE(turkish->IsWord("İSTASYONLAR"));
}

TEST(TurkishCheck, NeverFoldsTheDottedAndDotlessI)
{
    const auto turkish = FixtureTurkish();
    EXPECT_FALSE(turkish->IsWord("KEDI"));
    EXPECT_FALSE(turkish->IsWord("İLIK"));
}

TEST(TurkishCheck, AcceptsAWordKnownOnlyWithACircumflexTypedWithout)
{
    const auto turkish = FixtureTurkish();
    // KÂBUS is not in the fixture's word lists, so this line first shows that the dictionary files
    // know it. The next two then show that the circumflex may be left out, in the bare word and
    // before a suffix.
    EXPECT_TRUE(turkish->IsWord("KÂBUS"));
    EXPECT_TRUE(turkish->IsWord("KABUS"));
    EXPECT_TRUE(turkish->IsWord("KABUSLER"));
    // Leaving out the circumflex must not open the door to other near spellings.
    EXPECT_FALSE(turkish->IsWord("KABİS"));
}

// Hunspell by itself accepts a capitalised entry written all in capitals, and typed words arrive
// in capitals, so its plain answer would let names through. The last case covers a name with a
// suffix.
TEST(TurkishCheck, RefusesNamesEvenInCapitals)
{
    const auto turkish = FixtureTurkish();
    EXPECT_FALSE(turkish->IsWord("ANKARA"));
    EXPECT_FALSE(turkish->IsWord("İSTANBUL"));
    EXPECT_FALSE(turkish->IsWord("İSTANBULLAR"));
}

// An empty word, a digit and a space must each give a plain false, even though KEDİ alone is a
// word.
TEST(TurkishCheck, RefusesEmptyAndUntypeableWords)
{
    const auto turkish = FixtureTurkish();
    EXPECT_FALSE(turkish->IsWord(""));
    EXPECT_FALSE(turkish->IsWord("KEDİ1"));
    EXPECT_FALSE(turkish->IsWord("KE Dİ"));
}

// The error must come when the dictionary is made, not at the first word checked. EXPECT_THROW
// also accepts types derived from std::runtime_error.
TEST(TurkishCheck, FailsLoudlyWithoutItsHunspellFiles)
{
    EXPECT_THROW(Dictionary::FromLists(WordLanguage::Turkish, {}, kFixtures + "missing.aff", kFixtures + "missing.dic"),
                 std::runtime_error);
}

const WordLibrary& BuiltLibrary()
{
    // Loaded on first use and kept until the program ends, so the tests share one copy and the
    // references they take stay valid. If loading throws, the next call tries again.
    static const WordLibrary library = WordLibrary::Load(TAZMERIN_WORDS_DIR);
    return library;
}

// One typed word and the answer expected for it; the word is in capitals, in UTF-8, and may carry
// accents.
struct CheckCase {
    WordLanguage Language;
    std::string Typed;
    bool Valid;
};

class BuiltDictionaries : public ::testing::TestWithParam<CheckCase> {};

TEST_P(BuiltDictionaries, CheckTypedWords)
{
    const Dictionary* dictionary = BuiltLibrary().Find(GetParam().Language);
    // ASSERT ends the test here, before the null pointer would be used on the next line.
    ASSERT_NE(dictionary, nullptr);
    // The cases have no name generator, so gtest only numbers them; the word in the message tells
    // which one failed.
    EXPECT_EQ(dictionary->IsWord(GetParam().Typed), GetParam().Valid) << GetParam().Typed;
}

INSTANTIATE_TEST_SUITE_P(
    RealHunspell, BuiltDictionaries,
    ::testing::Values(
        CheckCase{WordLanguage::English, "CITIES", true}, CheckCase{WordLanguage::English, "WALKED", true},
        CheckCase{WordLanguage::English, "LONDON", false}, CheckCase{WordLanguage::English, "QZXW", false},
        CheckCase{WordLanguage::French, "ECOLE", true}, CheckCase{WordLanguage::French, "ÉCOLES", true},
        CheckCase{WordLanguage::French, "COEUR", true}, CheckCase{WordLanguage::French, "TOULOUSE", false},
        CheckCase{WordLanguage::Spanish, "NINO", true}, CheckCase{WordLanguage::Spanish, "CORAZONES", true},
        CheckCase{WordLanguage::Spanish, "MADRID", false},
        CheckCase{WordLanguage::Portuguese, "CORACOES", true}, CheckCase{WordLanguage::Portuguese, "CASAS", true},
        CheckCase{WordLanguage::Portuguese, "PORTUGAL", false},
        CheckCase{WordLanguage::Turkish, "KEDİ", true}, CheckCase{WordLanguage::Turkish, "KEDİLER", true},
        CheckCase{WordLanguage::Turkish, "KEDI", false}, CheckCase{WordLanguage::Turkish, "ANKARA", false}));

// Everyday words as native players type them, and the false forms a careless build lists.
INSTANTIATE_TEST_SUITE_P(
    EverydayWords, BuiltDictionaries,
    ::testing::Values(
        // The room language is English: British spellings are words too.
        CheckCase{WordLanguage::English, "COLOUR", true}, CheckCase{WordLanguage::English, "COLOURS", true},
        CheckCase{WordLanguage::English, "FAVOURITE", true}, CheckCase{WordLanguage::English, "CENTRE", true},
        CheckCase{WordLanguage::English, "THEATRE", true}, CheckCase{WordLanguage::English, "GREY", true},
        CheckCase{WordLanguage::English, "ORGANISE", true}, CheckCase{WordLanguage::English, "ORGANISED", true},
        CheckCase{WordLanguage::English, "TRAVELLED", true}, CheckCase{WordLanguage::English, "RUNNING", true},
        // Abbreviations and Roman numerals are not words.
        CheckCase{WordLanguage::English, "OCCAS", false}, CheckCase{WordLanguage::English, "PROPR", false},
        CheckCase{WordLanguage::English, "GOVT", false}, CheckCase{WordLanguage::English, "DIPL", false},
        CheckCase{WordLanguage::English, "XII", false}, CheckCase{WordLanguage::English, "BLDG", false},
        CheckCase{WordLanguage::English, "MIX", true},
        // French units take their plural and their prefixes; feminines and verb forms.
        CheckCase{WordLanguage::French, "GRAMMES", true}, CheckCase{WordLanguage::French, "KILOGRAMME", true},
        CheckCase{WordLanguage::French, "CENTIMETRES", true}, CheckCase{WordLanguage::French, "CALORIES", true},
        CheckCase{WordLanguage::French, "VOLTS", true}, CheckCase{WordLanguage::French, "WATTS", true},
        CheckCase{WordLanguage::French, "MILLISECONDE", true}, CheckCase{WordLanguage::French, "NANOSECONDES", true},
        CheckCase{WordLanguage::French, "HEUREUSE", true}, CheckCase{WordLanguage::French, "MANGEAIENT", true},
        CheckCase{WordLanguage::French, "ETE", true}, CheckCase{WordLanguage::French, "DIX", true},
        // Spanish: vosotros forms are words (they only never decide a group); no whole-entry strips.
        CheckCase{WordLanguage::Spanish, "HABLAMOS", true}, CheckCase{WordLanguage::Spanish, "HABLASTEIS", true},
        CheckCase{WordLanguage::Spanish, "CANTABAMOS", true}, CheckCase{WordLanguage::Spanish, "NIÑOS", true},
        CheckCase{WordLanguage::Spanish, "IERRA", false}, CheckCase{WordLanguage::Spanish, "IERRAS", false},
        CheckCase{WordLanguage::Spanish, "IERRO", false},
        // Portuguese: superlatives and diminutives stay words; the misspelt -idíssmo and the
        // forbidden and whole-entry-strip forms do not.
        CheckCase{WordLanguage::Portuguese, "FALAMOS", true}, CheckCase{WordLanguage::Portuguese, "BONITA", true},
        CheckCase{WordLanguage::Portuguese, "FELICISSIMO", true}, CheckCase{WordLanguage::Portuguese, "CAFEZINHO", true},
        CheckCase{WordLanguage::Portuguese, "ENDURECIDISSMO", false}, CheckCase{WordLanguage::Portuguese, "MENAS", false},
        CheckCase{WordLanguage::Portuguese, "EGUO", false}, CheckCase{WordLanguage::Portuguese, "IGUO", false},
        CheckCase{WordLanguage::Portuguese, "SOBREAGUO", false},
        // Turkish: the circumflex may be typed or not; dotted and dotless I stay apart.
        CheckCase{WordLanguage::Turkish, "HÂLÂ", true}, CheckCase{WordLanguage::Turkish, "HALA", true},
        CheckCase{WordLanguage::Turkish, "KABUS", true}, CheckCase{WordLanguage::Turkish, "KİTAPLAR", true},
        CheckCase{WordLanguage::Turkish, "KABİS", false}));

// The parameterised cases run under the prefixes RealHunspell/ and EverydayWords/, so this plain
// TEST can use the same suite name without a clash. It recounts a few groups the slow way, by
// searching every listed word.
TEST(BuiltDictionaries, GroupCountsAreTheDistinctWordsThatContainThem)
{
    const Dictionary& english = *BuiltLibrary().Find(WordLanguage::English);
    for (const std::string group : {"ING", "QU", "XY", "ZZ"}) {
        std::size_t containing = 0;
        for (std::size_t i = 0; i < english.Words().Size(); ++i) {
            // Adds at most one for each word, however often the group occurs: SINGING holds ING
            // twice and counts once.
            containing += english.Words().At(i).find(group) != std::string_view::npos ? 1 : 0;
        }
        EXPECT_EQ(english.Groups().WordsContaining(group), containing) << group;
    }
}

TEST(BuiltDictionaries, EveryLanguageHasEnoughGroupsForEachRoundAndWheelWords)
{
    for (WordLanguage language : kAllLanguages) {
        const Dictionary& dictionary = *BuiltLibrary().Find(language);
        const auto& groups = dictionary.Groups().Groups();
        // Counts the groups found in at least the given number of words; with 500, a group in
        // exactly 500 words counts and one in 499 does not.
        const auto atLeast = [&](std::uint32_t words) {
            return std::count_if(groups.begin(), groups.end(), [&](const LetterGroup& g) { return g.Words >= words; });
        };
        // These are lower bounds, not exact numbers, so the word data may change without breaking
        // the test as long as enough groups and wheel words remain.
        EXPECT_GE(atLeast(500), 50) << LanguageCode(language);
        EXPECT_GE(dictionary.WheelWords().size(), 1000u) << LanguageCode(language);
    }
}

TEST(GroupIndex, CountsEachWordOnceEvenWhenTheGroupRepeatsInIt)
{
    const GroupIndex index = GroupIndex::Count(WordList::FromWords({"BANANA", "ANA", "KEDİ"}));
    // AN occurs twice in BANANA and once in ANA, which makes two words, not three occurrences.
    EXPECT_EQ(index.WordsContaining("AN"), 2u);
    // The two places of ANA in BANANA overlap and still count as one word.
    EXPECT_EQ(index.WordsContaining("ANA"), 2u);
    EXPECT_EQ(index.WordsContaining("NAN"), 1u);
    // İ takes two bytes in UTF-8, so this group is two letters but three bytes long.
    EXPECT_EQ(index.WordsContaining("Dİ"), 1u); // letters, not bytes
    // A group that no word contains gives zero, not an error.
    EXPECT_EQ(index.WordsContaining("ZZ"), 0u);
    // Writing the index as text and reading it back must give the same groups with the same
    // counts.
    EXPECT_EQ(GroupIndex::FromText(index.Text()).Groups(), index.Groups());
}

} // namespace
} // namespace Tazmerin::Words
