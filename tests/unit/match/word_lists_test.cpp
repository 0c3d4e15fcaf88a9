// The block list's reading and censoring, the key table and the round pictures' addresses.
#include <gtest/gtest.h>

#include "engine/core/input.h"
#include "engine/services/resources.h"
#include "match/image_downloand_controller.h"
#include "match/key_code_utilities.h"
#include "match/word_provider.h"

namespace {

// A plain split of this text would give three empty entries: before the first comma, between the
// double comma and after the last one.
TEST(WordProvider, SplitsAtCommasWithoutEmptyEntries)
{
    const WordProvider::WordSet words = WordProvider::TextAssetToList(",KAKA,,ÇİŞ,").get();
    EXPECT_EQ(words, (WordProvider::WordSet{"KAKA", "ÇİŞ"}));
}

// Each of these three letters takes two bytes in UTF-8, so counting bytes would give six stars
// instead of three. Matching is exact: another case or a longer word around the entry passes
// unchanged.
TEST(WordProvider, CensorsListedWordsOnlyAndByCharacter)
{
    WordProvider::blackListWords = {"ÇİŞ"};
    EXPECT_EQ(WordProvider::Censore("ÇİŞ"), "***");
    EXPECT_EQ(WordProvider::Censore("çiş"), "çiş");
    EXPECT_EQ(WordProvider::Censore("ÇİŞLER"), "ÇİŞLER");
    // The list is static and would carry over into other tests; after the reset nothing is
    // censored.
    WordProvider::Reset();
    EXPECT_EQ(WordProvider::Censore("ÇİŞ"), "ÇİŞ");
}

TEST(WordProvider, OurListIsFoldedUpperCaseWithoutEmptyEntries)
{
    Tazmerin::Engine::Resources resources;
    const auto text = resources.LoadText(WordProvider::kBlackListPath);
    ASSERT_TRUE(text.has_value());
    const WordProvider::WordSet words = WordProvider::TextAssetToList(*text).get();
    // An empty list would pass the loop below without checking anything.
    EXPECT_GT(words.size(), 40u);
    for (const std::string& word : words) {
        // Matching respects case, so a lower-case entry would miss the upper-case word. The search
        // covers ASCII letters and the space; the bytes of Turkish letters lie outside ASCII and
        // cannot match by accident.
        EXPECT_EQ(word.find_first_of("abcdefghijklmnopqrstuvwxyz "), std::string::npos) << word;
    }
}

TEST(KeyCodeUtilities, ScansLettersInQwertyOrderThenTheTurkishKeys)
{
    const auto& table = KeyCodeUtilities::GetAllowedLetters(1);
    // Entries 0 to 25 are the letters from Q to M, and the six after them are the Turkish keys.
    ASSERT_EQ(table.size(), 32u);
    EXPECT_EQ(table[0].Key, Tazmerin::Engine::Key::Q);
    EXPECT_EQ(table[1].Key, Tazmerin::Engine::Key::W);
    EXPECT_EQ(table[25].Letter, "M");
    EXPECT_EQ(table[31].Letter, "İ");
    // A later room in English gets its own quote letter.
    EXPECT_EQ(KeyCodeUtilities::GetAllowedLetters(0)[31].Letter, "I");
}

struct AddressCase {
    std::string base;
    std::string name;
    std::uint8_t language;
    // Empty when the base or the name is refused.
    std::optional<std::string> address;
};
class PictureAddresses : public ::testing::TestWithParam<AddressCase> {};
TEST_P(PictureAddresses, AreBuiltOnlyForPlainNamesOnTheWeb)
{
    EXPECT_EQ(ImageDownloandController::PictureAddress(GetParam().base, GetParam().name, GetParam().language),
              GetParam().address);
}
// The language part joins the base directly and the name follows: "round", "cat" and language 1
// end in round_tr/cat.png. Language 4 also maps to tr. Closing slashes are dropped first, or the
// result would hold "round/_en". Names with path or query characters, an empty name and a base
// that is not http or https give no address.
INSTANTIATE_TEST_SUITE_P(
    Names, PictureAddresses,
    ::testing::Values(AddressCase{"http://pics.example/round", "cat", 1, "http://pics.example/round_tr/cat.png"},
                      AddressCase{"http://pics.example/round", "cat", 0, "http://pics.example/round_en/cat.png"},
                      AddressCase{"https://pics.example/r", "sea-shell_2", 4, "https://pics.example/r_tr/sea-shell_2.png"},
                      // A base written with a closing slash still gives the language part right after it.
                      AddressCase{"http://pics.example/round/", "cat", 0, "http://pics.example/round_en/cat.png"},
                      AddressCase{"http://pics.example/round//", "cat", 1, "http://pics.example/round_tr/cat.png"},
                      AddressCase{"http://pics.example/round", "../secret", 0, std::nullopt},
                      AddressCase{"http://pics.example/round", "cat?x=1", 0, std::nullopt},
                      AddressCase{"http://pics.example/round", "", 0, std::nullopt},
                      AddressCase{"file:///etc/round", "cat", 0, std::nullopt}));

} // namespace
