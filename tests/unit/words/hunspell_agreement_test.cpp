// The affix expander against Hunspell itself, on small .aff/.dic pairs of our own, one a rule:
// the forms listed are exactly the ones expected, Hunspell accepts every one of them and refuses
// the false forms a careless expander would give. A file that asks for what the expander does
// not support is refused, never half expanded.
#include <gtest/gtest.h>

#include <hunspell/hunspell.hxx>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "words/affix_rules.h"
#include "words/dictionary_builder.h"

namespace Tazmerin::Words {
namespace {

struct AgreementCase {
    std::string Name;
    std::string Aff;
    std::string Dic;
    std::vector<std::string> Forms;   // exactly what the list holds, as spelled
    std::vector<std::string> Refused; // what Hunspell refuses (and the list lacks)
};

std::filesystem::path WriteFixture(const std::string& name, const std::string& extension, const std::string& text)
{
    const std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / ("agreement_" + name + extension);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    return path;
}

std::vector<std::string> SpelledForms(const AgreementCase& fixture)
{
    std::vector<std::string> forms;
    ForEachListedForm(WordLanguage::French, {HunspellTexts{fixture.Aff, fixture.Dic}}, {},
                      {[&](std::size_t, const std::string& spelled, std::string) { forms.push_back(spelled); },
                       [](std::string) {}});
    std::sort(forms.begin(), forms.end());
    forms.erase(std::unique(forms.begin(), forms.end()), forms.end());
    return forms;
}

class HunspellAgreement : public ::testing::TestWithParam<AgreementCase> {};

TEST_P(HunspellAgreement, ListsExactlyTheFormsHunspellAccepts)
{
    const AgreementCase& fixture = GetParam();
    std::vector<std::string> expected = fixture.Forms;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(SpelledForms(fixture), expected);

    const auto aff = WriteFixture(fixture.Name, ".aff", fixture.Aff);
    const auto dic = WriteFixture(fixture.Name, ".dic", fixture.Dic);
    Hunspell hunspell(aff.c_str(), dic.c_str());
    for (const std::string& form : fixture.Forms) {
        EXPECT_TRUE(hunspell.spell(form)) << form << " is listed but Hunspell refuses it";
    }
    for (const std::string& form : fixture.Refused) {
        EXPECT_FALSE(hunspell.spell(form)) << form << " is accepted by Hunspell: the fixture is wrong";
        EXPECT_FALSE(std::binary_search(expected.begin(), expected.end(), form)) << form;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, HunspellAgreement,
    ::testing::Values(
        // A prefix names the suffix that may follow it (kilo/Ss): KILOGRAMMES. The entry does
        // not name Ss itself, so GRAMMES is no form.
        AgreementCase{"PrefixContinuation",
                      "SET UTF-8\nFLAG long\nPFX Pu Y 1\nPFX Pu 0 kilo/Ss .\nSFX Ss Y 1\nSFX Ss 0 s .\n",
                      "1\ngramme/Pu\n",
                      {"gramme", "kilogramme", "kilogrammes"},
                      {"grammes", "kilo"}},
        // As fr.aff writes its units: the entry needs an affix, an empty prefix names the plural,
        // and a prefix that needs a further affix takes the (empty) singular suffix.
        AgreementCase{"PrefixContinuationNeedingAffixes",
                      "SET UTF-8\nFLAG long\nNEEDAFFIX ()\n"
                      "PFX Um Y 2\nPFX Um 0 0/S. .\nPFX Um 0 kilo/S.() .\n"
                      "SFX S. Y 2\nSFX S. 0 0 [^sxz]\nSFX S. 0 s [^sxz]\n",
                      "2\ngramme/Um()\nvolt/Um()\n",
                      {"gramme", "grammes", "kilogramme", "kilogrammes", "volt", "volts", "kilovolt", "kilovolts"},
                      {"kilo", "kilos"}},
        // A rule that would strip the whole entry is used only under FULLSTRIP.
        AgreementCase{"NoFullStrip", "SET UTF-8\nSFX E Y 1\nSFX E errar ierra errar\n",
                      "2\nerrar/E\naterrar/E\n",
                      {"errar", "aterrar", "atierra"},
                      {"ierra"}},
        AgreementCase{"FullStrip", "SET UTF-8\nFULLSTRIP\nSFX E Y 1\nSFX E errar ierra errar\n",
                      "2\nerrar/E\naterrar/E\n",
                      {"errar", "ierra", "aterrar", "atierra"},
                      {}},
        // A form that the dictionary forbids is never a word, whichever entry gives it.
        AgreementCase{"ForbiddenWord", "SET UTF-8\nFORBIDDENWORD X\nSFX S Y 1\nSFX S 0 s .\n",
                      "2\nmena/S\nmenas/X\n",
                      {"mena"},
                      {"menas"}},
        // Flag aliases: an entry's (and a rule's) flags are the number of an AF line.
        AgreementCase{"FlagAliases",
                      "SET UTF-8\nAF 3\nAF SU\nAF S\nAF D\nPFX U Y 1\nPFX U 0 un .\n"
                      "SFX S Y 1\nSFX S 0 s/3 .\nSFX D Y 1\nSFX D 0 ed .\n",
                      "2\nlock/1\ncat/2\n",
                      {"lock", "locks", "unlock", "unlocks", "locksed", "unlocksed", "cat", "cats", "catsed"},
                      {"cated", "uncat"}},
        // A .dic line's word ends at a tab or before a morphological field; it may hold a
        // space, and such an entry is no typeable word (mea culpa is not MEA).
        AgreementCase{"EntryFields", "SET UTF-8\nSFX S Y 1\nSFX S 0 s .\n",
                      "3\nmea culpa\ngramme/S po:nom is:mas\nvolt\tpo:nom\n",
                      {"gramme", "grammes", "volt"},
                      {"mea", "culpa", "volts"}},
        // A prefix on a twofold suffix, when the prefix and both suffixes allow the cross product.
        AgreementCase{"PrefixOnTwofoldSuffix",
                      "SET UTF-8\nPFX U Y 1\nPFX U 0 un .\nSFX A Y 1\nSFX A 0 able/B .\nSFX B Y 1\nSFX B 0 s .\n",
                      "1\nlock/UA\n",
                      {"lock", "unlock", "lockable", "unlockable", "lockables", "unlockables"},
                      {"locks", "unlocks"}}),
    [](const ::testing::TestParamInfo<AgreementCase>& info) { return info.param.Name; });

TEST(AffixRulesRefusal, RefusesTwoPrefixesOnOneWordRatherThanLosingForms)
{
    EXPECT_THROW(AffixRules::Parse("SET UTF-8\nCOMPLEXPREFIXES\nPFX A Y 1\nPFX A 0 re .\n"), std::runtime_error);
}

} // namespace
} // namespace Tazmerin::Words
