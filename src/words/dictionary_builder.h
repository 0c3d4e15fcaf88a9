// Turns a Hunspell dictionary into the game's word data for one language: the typeable forms of
// every entry and of every form its affix rules give (names, entries with digits, apostrophes,
// hyphens or other punctuation dropped), the entries themselves (the words a bot prefers) and
// the letter-group index. Turkish gives too many forms to list: its list holds the entries, and
// its words are checked with Hunspell itself, whose files are copied beside the lists.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "words/word_language.h"
#include "words/word_list.h"

namespace Tazmerin::Words {

struct LanguageLists {
    WordList Words; // every form: what the index counts and, outside Turkish, what is valid
    WordList Bases; // the dictionary's own entries
};

// From the texts of an .aff and a .dic file.
LanguageLists CollectLists(WordLanguage language, std::string_view affText, std::string_view dicText);

// The file names of the data folder.
std::string WordsFileName(WordLanguage language);  // "en.words"
std::string BasesFileName(WordLanguage language);  // "en.bases"
std::string GroupsFileName(WordLanguage language); // "en.groups"

struct BuildSummary {
    std::size_t Words = 0;
    std::size_t Bases = 0;
    std::size_t Groups = 0;
};

// Reads `hunspellDir`/<name>.aff and .dic and writes the language's files into `outDir`
// (created when missing). Throws std::runtime_error when a file cannot be read or written.
BuildSummary BuildLanguage(WordLanguage language, const std::string& hunspellDir, const std::string& outDir);

} // namespace Tazmerin::Words
