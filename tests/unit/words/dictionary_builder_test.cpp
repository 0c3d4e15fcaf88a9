// The word lists built from Hunspell dictionaries, on small dictionaries of our own: what is
// kept, how it is folded, and the forms the affix rules give.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "words/affix_rules.h"
#include "words/dictionary_builder.h"

namespace Tazmerin::Words {
namespace {

std::vector<std::string> All(const WordList& list)
{
    std::vector<std::string> words;
    for (std::size_t i = 0; i < list.Size(); ++i) {
        words.emplace_back(list.At(i));
    }
    return words;
}

constexpr std::string_view kFrenchAff = "SET UTF-8\n"
                                        "FLAG long\n"
                                        "SFX S. Y 1\n"
                                        "SFX S. 0 s/L' .\n"
                                        "PFX L' Y 1\n"
                                        "PFX L' 0 l' .\n";

TEST(DictionaryBuilder, FoldsFrenchAccentsAndLigaturesToLatinCapitals)
{
    const LanguageLists lists = CollectLists(WordLanguage::French, kFrenchAff, "3\nécole/S.\ncœur/S.\nnaïveté\n");
    EXPECT_EQ(All(lists.Words), (std::vector<std::string>{"COEUR", "COEURS", "ECOLE", "ECOLES", "NAIVETE"}));
    EXPECT_EQ(All(lists.Bases), (std::vector<std::string>{"COEUR", "ECOLE", "NAIVETE"}));
}

TEST(DictionaryBuilder, DropsNamesAcronymsAndEntriesWithPunctuationOrDigits)
{
    const LanguageLists lists = CollectLists(
        WordLanguage::French, kFrenchAff,
        "7\nParis/S.\nONU\naujourd'hui\nporte-clé\n3D\nM.\nchat/S.\n");
    // The elided prefix l' gives forms with an apostrophe, which nobody can type.
    EXPECT_EQ(All(lists.Words), (std::vector<std::string>{"CHAT", "CHATS"}));
}

TEST(DictionaryBuilder, FoldsSpanishEnyeAndKeepsGeneratedPlurals)
{
    const LanguageLists lists = CollectLists(WordLanguage::Spanish,
                                             "SET UTF-8\nFLAG UTF-8\nSFX S Y 2\nSFX S 0 s [aeiouáéíóú]\n"
                                             "SFX S ón ones ón\n",
                                             "2\nniño/S\ncorazón/S\n");
    EXPECT_EQ(All(lists.Words), (std::vector<std::string>{"CORAZON", "CORAZONES", "NINO", "NINOS"}));
}

TEST(DictionaryBuilder, UpperCasesTurkishWithDottedAndDotlessI)
{
    const LanguageLists lists = CollectLists(WordLanguage::Turkish, "", "4\nkedi/1\nılık\nİstanbul\nçiğ\n");
    // ı is I and i is İ; the name İstanbul is left out.
    EXPECT_EQ(All(lists.Words), (std::vector<std::string>{"ILIK", "KEDİ", "ÇİĞ"}));
}

TEST(DictionaryBuilder, KeepsPortugueseCedillaAndTildeOutAsPlainLetters)
{
    const LanguageLists lists = CollectLists(WordLanguage::Portuguese,
                                             "SET UTF-8\nFLAG UTF-8\nSFX A Y 1\nSFX A ão ões ão\n",
                                             "1\ncoração/A\n");
    EXPECT_EQ(All(lists.Words), (std::vector<std::string>{"CORACAO", "CORACOES"}));
}

struct ExpansionCase {
    std::string Name;
    std::string Aff;
    std::string Entry;
    std::string Flags;
    std::vector<std::string> Forms;
};

class AffixExpansion : public ::testing::TestWithParam<ExpansionCase> {};

TEST_P(AffixExpansion, GivesExactlyTheFormsOfTheRules)
{
    const AffixRules rules = AffixRules::Parse(GetParam().Aff);
    std::vector<std::string> forms;
    rules.Expand(GetParam().Entry, GetParam().Flags, [&](const std::string& form) { forms.push_back(form); });
    std::sort(forms.begin(), forms.end());
    std::vector<std::string> expected = GetParam().Forms;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(forms, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, AffixExpansion,
    ::testing::Values(
        // The condition decides which rule fits: y after a consonant becomes ies.
        ExpansionCase{"Condition", "SFX S Y 2\nSFX S y ies [^aeiou]y\nSFX S 0 s [aeiou]y\n", "city", "S",
                      {"city", "cities"}},
        ExpansionCase{"ConditionOther", "SFX S Y 2\nSFX S y ies [^aeiou]y\nSFX S 0 s [aeiou]y\n", "day", "S",
                      {"day", "days"}},
        // Prefix and suffix combine only when both allow the cross product.
        ExpansionCase{"Cross", "PFX U Y 1\nPFX U 0 un .\nSFX D Y 1\nSFX D 0 ed .\n", "lock", "UD",
                      {"lock", "unlock", "locked", "unlocked"}},
        ExpansionCase{"NoCross", "PFX U N 1\nPFX U 0 un .\nSFX D Y 1\nSFX D 0 ed .\n", "lock", "UD",
                      {"lock", "unlock", "locked"}},
        // A suffix's own continuation suffix (twofold), in numeric flags.
        ExpansionCase{"Twofold", "FLAG num\nSFX 10 Y 1\nSFX 10 0 ler/20 .\nSFX 20 Y 1\nSFX 20 0 de .\n", "kedi",
                      "10", {"kedi", "kediler", "kedilerde"}},
        // An entry that needs an affix is not a word on its own; a forbidden one gives nothing.
        ExpansionCase{"NeedAffix", "NEEDAFFIX !\nSFX S Y 1\nSFX S 0 s .\n", "pant", "!S", {"pants"}},
        ExpansionCase{"Forbidden", "FORBIDDENWORD X\nSFX S Y 1\nSFX S 0 s .\n", "bad", "XS", {}},
        // Two-character flags.
        ExpansionCase{"LongFlags", "FLAG long\nSFX Aa Y 1\nSFX Aa 0 e .\nSFX Bb Y 1\nSFX Bb 0 s .\n", "grand",
                      "AaBb", {"grand", "grande", "grands"}}),
    [](const ::testing::TestParamInfo<ExpansionCase>& info) { return info.param.Name; });

} // namespace
} // namespace Tazmerin::Words
