// The block list's reading and censoring, the key table and the round pictures' addresses.
#include <gtest/gtest.h>

#include "engine/core/input.h"
#include "engine/services/resources.h"
#include "match/image_download_controller.h"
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

TEST(WordProvider, CensorsListedWordsOnlyAndByCharacter)
{
    WordProvider::blackListWords = {"ÇİŞ"};
    EXPECT_EQ(WordProvider::Censor("ÇİŞ"), "***");
    EXPECT_EQ(WordProvider::Censor("çiş"), "çiş");
    EXPECT_EQ(WordProvider::Censor("ÇİŞLER"), "ÇİŞLER");
    WordProvider::Reset();
    EXPECT_EQ(WordProvider::Censor("ÇİŞ"), "ÇİŞ");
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

struct TypedCase {
    std::uint8_t language;
    std::string typed;
    std::string letters;
};
class TypedLetters : public ::testing::TestWithParam<TypedCase> {};
TEST_P(TypedLetters, AreTheRoomsLettersUpperCasedByItsCulture)
{
    EXPECT_EQ(KeyCodeUtilities::TypedLetters(GetParam().language, GetParam().typed), GetParam().letters);
}
INSTANTIATE_TEST_SUITE_P(Languages, TypedLetters, ::testing::Values(
    // What the keys marked "cations" type on a French keyboard.
    TypedCase{2, "cations", "CATIONS"}, TypedCase{0, "CatIons", "CATIONS"},
    // A US keyboard's punctuation keys stand where a Turkish keyboard has letters: no letter.
    TypedCase{0, ",.;[]'", ""}, TypedCase{1, ",.;[]'", ""},
    TypedCase{0, "a1 -b?", "AB"},
    // The two Turkish i's by the room's culture.
    TypedCase{1, "iı", "İI"}, TypedCase{0, "iı", "II"}, TypedCase{2, "i", "I"}, TypedCase{4, "i", "I"},
    // A Turkish keyboard in a Turkish room types its own letters, in an English room only A-Z.
    TypedCase{1, "ğüşöçİ", "ĞÜŞÖÇİ"}, TypedCase{0, "ğş", ""},
    // Accents as the room's words are played: folded outside Turkish, refused in it.
    TypedCase{2, "école", "ECOLE"}, TypedCase{2, "cœur", "COEUR"}, TypedCase{4, "niño", "NINO"},
    TypedCase{3, "ação", "ACAO"}, TypedCase{1, "é", ""},
    // Other alphabets and broken bytes give nothing.
    TypedCase{0, "кот", ""}, TypedCase{1, "k\xFF" "e", "KE"}, TypedCase{9, "i", "I"}));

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
    EXPECT_EQ(ImageDownloadController::PictureAddress(GetParam().base, GetParam().name, GetParam().language),
              GetParam().address);
}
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
