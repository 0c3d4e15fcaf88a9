// The word data the build lists, checked against Hunspell itself on the real Debian
// dictionaries: every form of every language, as the dictionary spells it (before folding), is
// one that Hunspell's own spell() accepts on the dictionary that gives it, and the folds of
// these forms are exactly the list the build wrote. A list may miss a rare form, never hold a
// false one.
#include <gtest/gtest.h>

#include <hunspell/hunspell.hxx>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "words/affix_rules.h"
#include "words/dictionary.h"
#include "words/dictionary_builder.h"
#include "words/dictionary_errata.h"

namespace Tazmerin::Words {
namespace {

// Portuguese has millions of forms: its check is split into parts that run side by side.
struct FormShare {
    WordLanguage Language;
    std::size_t Part = 0;
    std::size_t Parts = 1;
};

class EveryListedForm : public ::testing::TestWithParam<FormShare> {};

TEST_P(EveryListedForm, IsAcceptedByHunspellOnItsDictionary)
{
    const WordLanguage language = GetParam().Language;
    const std::size_t part = GetParam().Part;
    const std::size_t parts = GetParam().Parts;
    const DictionaryErrata errata = DictionaryErrata::Parse(ReadWholeFile(TAZMERIN_WORD_ASSETS_DIR "/errata.txt"));
    std::vector<std::string> texts;
    std::vector<HunspellHandle> spellers;
    for (std::string_view name : HunspellNames(language)) {
        const std::string base = std::string(TAZMERIN_HUNSPELL_DIR "/") + std::string(name);
        texts.push_back(ReadWholeFile(base + ".aff"));
        texts.push_back(ReadWholeFile(base + ".dic"));
        spellers.push_back(OpenHunspell(base + ".aff", base + ".dic"));
    }
    std::vector<HunspellTexts> dictionaries;
    for (std::size_t i = 0; i + 1 < texts.size(); i += 2) {
        dictionaries.push_back({texts[i], texts[i + 1]});
    }

    const auto built = Dictionary::Load(language, TAZMERIN_WORDS_DIR);
    const WordList& list = built->Words();
    std::vector<bool> given(list.Size(), false);
    std::vector<std::string> refused;
    std::vector<std::string> unlisted;
    std::size_t forms = 0;
    ForEachListedForm(language, dictionaries, errata,
                      {[&](std::size_t dictionary, const std::string& spelled, std::string folded) {
                           const bool mine = forms++ % parts == part;
                           if (mine && !spellers[dictionary]->spell(spelled) && refused.size() < 20) {
                               refused.push_back(spelled);
                           }
                           std::size_t low = 0;
                           std::size_t high = list.Size();
                           while (low < high) {
                               const std::size_t middle = (low + high) / 2;
                               if (list.At(middle) < folded) {
                                   low = middle + 1;
                               } else {
                                   high = middle;
                               }
                           }
                           if (low < list.Size() && list.At(low) == folded) {
                               given[low] = true;
                           } else if (unlisted.size() < 20) {
                               unlisted.push_back(folded);
                           }
                       },
                       [](std::string) {}});

    EXPECT_GT(forms, 100000u);
    EXPECT_TRUE(refused.empty()) << ::testing::PrintToString(refused);
    EXPECT_TRUE(unlisted.empty()) << ::testing::PrintToString(unlisted);
    EXPECT_EQ(std::count(given.begin(), given.end(), false), 0) << "listed words no form gives";
}

INSTANTIATE_TEST_SUITE_P(Languages, EveryListedForm,
                         ::testing::Values(FormShare{WordLanguage::English}, FormShare{WordLanguage::Turkish},
                                           FormShare{WordLanguage::French}, FormShare{WordLanguage::Spanish},
                                           FormShare{WordLanguage::Portuguese, 0, 3},
                                           FormShare{WordLanguage::Portuguese, 1, 3},
                                           FormShare{WordLanguage::Portuguese, 2, 3}),
                         [](const auto& info) {
                             return std::string(LanguageCode(info.param.Language)) + "_" + std::to_string(info.param.Part);
                         });

} // namespace
} // namespace Tazmerin::Words
