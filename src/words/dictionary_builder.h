// Turns Hunspell dictionaries into the game's word data for one language: the typeable forms of
// every entry and of every form its affix rules give (names, abbreviations, Roman numerals,
// entries with digits, apostrophes, hyphens or other punctuation dropped; forms the dictionary
// forbids left out), the entries themselves, the common words in order of commonness (a
// frequency list's words that are words of the dictionary, crude words left out) and the
// letter-group index. English is built from the American and the British dictionary together.
// Turkish gives too many forms to list: its list holds the entries, and its words are checked
// with Hunspell itself, whose files are copied beside the lists.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "words/commonness.h"
#include "words/dictionary_errata.h"
#include "words/word_language.h"
#include "words/word_list.h"

namespace Tazmerin::Words {

struct LanguageLists {
    LanguageLists() = default;
    LanguageLists(WordList words, WordList bases, Commonness common = {})
        : Words(std::move(words)), Bases(std::move(bases)), Common(std::move(common))
    {
    }

    WordList Words;    // every form: what the index counts and, outside Turkish, what is valid
    WordList Bases;    // the dictionaries' own entries
    Commonness Common; // the common words, the most common first (empty: every entry counts)
};

// The texts of one Hunspell dictionary's .aff and .dic files.
struct HunspellTexts {
    std::string_view Aff;
    std::string_view Dic;
};

// What the build lists, one call a form: `form` with the index of the dictionary that gives it,
// the form as the dictionary spells it and its fold, `entry` with the fold of each entry kept.
// (Turkish: its entries are its forms.)
struct FormVisitor {
    std::function<void(std::size_t dictionary, const std::string& spelled, std::string folded)> Form;
    std::function<void(std::string folded)> Entry;
};
void ForEachListedForm(WordLanguage language, const std::vector<HunspellTexts>& dictionaries,
                       const DictionaryErrata& errata, const FormVisitor& visit,
                       std::vector<DictionaryErrata::RuleErratum>* unusedErrata = nullptr);

// From one or more dictionaries of the language, with our errata applied; Common stays empty.
// Throws std::runtime_error when an .aff file asks for what the expander does not support.
// The errata of rules that matched nothing are added to `unusedErrata` when given.
LanguageLists CollectLists(WordLanguage language, const std::vector<HunspellTexts>& dictionaries,
                           const DictionaryErrata& errata = {},
                           std::vector<DictionaryErrata::RuleErratum>* unusedErrata = nullptr);
// The same for one dictionary without errata.
LanguageLists CollectLists(WordLanguage language, std::string_view affText, std::string_view dicText);

// The words of a frequency list (most common first, one a line) that `isWord` accepts once
// folded, in its order; names (capitalised), untypeable and `blocked` words left out.
Commonness RankCommonWords(WordLanguage language, std::string_view frequencyText,
                           const std::function<bool(std::string_view folded)>& isWord,
                           const std::set<std::string>& blocked);

// The folded words of the block list (comma-separated, as in assets/words) for a language.
std::set<std::string> BlockedWords(WordLanguage language, std::string_view blockListText);

// The file names of the data folder.
std::string WordsFileName(WordLanguage language);  // "en.words"
std::string BasesFileName(WordLanguage language);  // "en.bases"
std::string CommonFileName(WordLanguage language); // "en.common"
std::string GroupsFileName(WordLanguage language); // "en.groups"

// What the build reads besides the Hunspell dictionaries.
struct BuildInputs {
    std::string HunspellDir = "/usr/share/hunspell";
    DictionaryErrata Errata;
    std::string FrequencyDir;  // <code>.txt frequency lists
    std::string BlockListText; // our block list of crude words
};

struct BuildSummary {
    std::size_t Words = 0;
    std::size_t Bases = 0;
    std::size_t Common = 0;
    std::size_t Groups = 0;
    std::vector<DictionaryErrata::RuleErratum> UnusedErrata;
};

// Reads the language's dictionaries and frequency list and writes its files into `outDir`
// (created when missing). Throws std::runtime_error when a file cannot be read or written.
BuildSummary BuildLanguage(WordLanguage language, const BuildInputs& inputs, const std::string& outDir);

} // namespace Tazmerin::Words
