// Folding to what a player can type, for dictionary entries and typed words alike.
#include <gtest/gtest.h>

#include "words/word_folding.h"

namespace Tazmerin::Words {
namespace {

// An empty optional as the expected value means that the input cannot be typed and is refused as a
// whole.
struct FoldCase {
    WordLanguage Language;
    std::string Input;
    std::optional<std::string> Folded;
};

class Folding : public ::testing::TestWithParam<FoldCase> {};

TEST_P(Folding, GivesTheTypeableCapitals)
{
    EXPECT_EQ(FoldToTypeable(GetParam().Language, GetParam().Input), GetParam().Folded);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, Folding,
    ::testing::Values(
        FoldCase{WordLanguage::Turkish, "kedi", "KEDİ"}, FoldCase{WordLanguage::Turkish, "ılık", "ILIK"},
        FoldCase{WordLanguage::Turkish, "KEDİ", "KEDİ"}, FoldCase{WordLanguage::Turkish, "şöğüç", "ŞÖĞÜÇ"},
        // A Turkish keyboard may lack the circumflex: Â Î Û are typed A İ U, never the dotless I.
        FoldCase{WordLanguage::Turkish, "hâlâ", "HALA"}, FoldCase{WordLanguage::Turkish, "HÂLÂ", "HALA"},
        FoldCase{WordLanguage::Turkish, "dinî", "DİNİ"}, FoldCase{WordLanguage::Turkish, "mahkûm", "MAHKUM"},
        // Turkish keeps its letters and has no é to fold.
        FoldCase{WordLanguage::Turkish, "café", std::nullopt},
        FoldCase{WordLanguage::English, "kedi", "KEDI"},
        FoldCase{WordLanguage::French, "école", "ECOLE"}, FoldCase{WordLanguage::French, "cœur", "COEUR"},
        FoldCase{WordLanguage::French, "ex-æquo", std::nullopt}, FoldCase{WordLanguage::French, "Æther", "AETHER"},
        FoldCase{WordLanguage::French, "ÉCOLE", "ECOLE"},
        // The quote key gives İ outside English rooms: it is an I there.
        FoldCase{WordLanguage::French, "İLE", "ILE"},
        FoldCase{WordLanguage::Spanish, "niño", "NINO"}, FoldCase{WordLanguage::Spanish, "pingüino", "PINGUINO"},
        FoldCase{WordLanguage::Portuguese, "corações", "CORACOES"},
        FoldCase{WordLanguage::English, "rock'n'roll", std::nullopt},
        FoldCase{WordLanguage::English, "mp3", std::nullopt}, FoldCase{WordLanguage::English, "", std::nullopt},
        FoldCase{WordLanguage::English, "two words", std::nullopt},
        FoldCase{WordLanguage::English, "привет", std::nullopt}));

TEST(Folding, TellsNamesByTheirCapital)
{
    // İ and É take two bytes in UTF-8, so the check has to look at the whole first letter and not
    // at its first byte. Empty text has no first letter and counts as no capital.
    EXPECT_TRUE(StartsWithCapital("London"));
    EXPECT_TRUE(StartsWithCapital("İstanbul"));
    EXPECT_TRUE(StartsWithCapital("Éire"));
    EXPECT_FALSE(StartsWithCapital("école"));
    EXPECT_FALSE(StartsWithCapital(""));
}

TEST(Folding, LowerCasesWithTheCulture)
{
    EXPECT_EQ(LowerWithCulture(WordLanguage::Turkish, "KEDİ"), "kedi");
    EXPECT_EQ(LowerWithCulture(WordLanguage::Turkish, "ILIK"), "ılık");
    EXPECT_EQ(LowerWithCulture(WordLanguage::English, "KEDI"), "kedi");
}

} // namespace
} // namespace Tazmerin::Words
