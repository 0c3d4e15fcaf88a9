/*
 * Builds one language's data files from Hunspell dictionaries, a frequency list and a block list.
 * BuildLanguage drives it: ForEachListedForm walks the entries and their forms, CollectLists
 * gathers the folds into two lists, RankCommonWords filters the frequency list against them, and
 * GroupIndex counts letter groups over both. The order matters, since the common words need the
 * finished word list and the index needs the common words. Files are written last, after the lists
 * and the index are complete, and the text handled on the way is passed as views into strings that
 * BuildLanguage keeps alive.
 */
#include "words/dictionary_builder.h"

#include <hunspell/hunspell.hxx>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <unordered_set>

#include "words/affix_rules.h"
#include "words/dictionary.h"
#include "words/group_index.h"
#include "words/turkish_spelling.h"
#include "words/word_folding.h"
#include "words/word_image.h"

namespace Tazmerin::Words {

namespace {

// The partial file sits in the target's own folder, so the rename stays within one file system; a
// file already at `path` is replaced.
void WriteFile(const std::filesystem::path& path, std::string_view text)
{
    // Written beside and renamed, so that a reader never sees half a list.
    const std::filesystem::path partial = path.string() + ".partial";
    {
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        file << text;
        // Buffered output may fail only when it is flushed, so the check comes after the flush.
        // The block then closes the file before it is renamed.
        if (!file.flush()) {
            throw std::runtime_error("cannot write " + partial.string());
        }
    }
    std::filesystem::rename(partial, path);
}

// The entries a dictionary marks forbidden: Hunspell refuses them even where another entry's
// rules give them (pt_BR's menas).
std::unordered_set<std::string> ForbiddenEntries(const AffixRules& rules, std::string_view dicText)
{
    // Holds the entries as the .dic spells them, not their folds, because forms are compared
    // before they are folded.
    std::unordered_set<std::string> forbidden;
    ForEachDictionaryEntry(dicText, [&](std::string_view word, std::string_view flags) {
        if (rules.Forbids(flags)) {
            forbidden.emplace(word);
        }
    });
    return forbidden;
}

} // namespace

void ForEachListedForm(WordLanguage language, const std::vector<HunspellTexts>& dictionaries,
                       const DictionaryErrata& errata, const FormVisitor& visit,
                       std::vector<DictionaryErrata::RuleErratum>* unusedErrata)
{
    // Turkish entries are passed on as they stand: no affix rules are parsed, mended or expanded
    // for them.
    const bool listForms = language != WordLanguage::Turkish;
    std::string spelled;
    for (std::size_t index = 0; index < dictionaries.size(); ++index) {
        const HunspellTexts& dictionary = dictionaries[index];
        AffixRules rules = listForms ? AffixRules::Parse(dictionary.Aff) : AffixRules();
        if (listForms) {
            // The rules must be mended before the first Expand, or the wrong ones would still
            // produce forms.
            std::vector<DictionaryErrata::RuleErratum> unused = errata.MendRules(language, rules);
            if (unusedErrata != nullptr) {
                unusedErrata->insert(unusedErrata->end(), unused.begin(), unused.end());
            }
        }
        // Gathered in a pass of its own before any form is made, since a forbidding entry may
        // stand later in the file than the entry whose rules give the form. The set belongs to
        // this dictionary alone: another dictionary of the language can still supply the word.
        const std::unordered_set<std::string> forbidden = ForbiddenEntries(rules, dictionary.Dic);
        auto form = [&](const std::string& text) {
            // Names are capitalised; a form the dictionary forbids is no word.
            if (StartsWithCapital(text) || forbidden.contains(text)) {
                return;
            }
            // A form that cannot be folded is dropped alone; the entry's other forms still go
            // through.
            if (auto folded = FoldToTypeable(language, text)) {
                visit.Form(index, text, std::move(*folded));
            }
        };
        ForEachDictionaryEntry(dictionary.Dic, [&](std::string_view word, std::string_view flags) {
            // Names and acronyms are capitalised entries; their forms are names too.
            if (StartsWithCapital(word) || !errata.KeepsEntry(language, word)) {
                return;
            }
            // The entry's own fold and its forms are separate: when the entry cannot be folded,
            // Entry is not called, but its forms are still tried.
            if (auto folded = FoldToTypeable(language, word)) {
                visit.Entry(std::move(*folded));
            }
            if (listForms) {
                rules.Expand(word, flags, form);
            } else {
                // `form` takes a std::string, so the view is copied into one buffer that is reused
                // from entry to entry.
                spelled.assign(word);
                form(spelled);
            }
        });
    }
}

LanguageLists CollectLists(WordLanguage language, const std::vector<HunspellTexts>& dictionaries,
                           const DictionaryErrata& errata, std::vector<DictionaryErrata::RuleErratum>* unusedErrata)
{
    // Different entries or dictionaries can give the same fold, so both vectors may hold
    // duplicates when they reach WordList::FromWords.
    std::vector<std::string> words;
    std::vector<std::string> bases;
    ForEachListedForm(language, dictionaries, errata,
                      {[&](std::size_t, const std::string&, std::string folded) { words.push_back(std::move(folded)); },
                       [&](std::string folded) { bases.push_back(std::move(folded)); }},
                      unusedErrata);
    // Common is left empty because ranking needs the finished word list; BuildLanguage fills it in
    // afterwards.
    return {WordList::FromWords(std::move(words)), WordList::FromWords(std::move(bases)), {}};
}

LanguageLists CollectLists(WordLanguage language, std::string_view affText, std::string_view dicText)
{
    // Even with no errata, KeepsEntry still drops Roman numerals and entries without a vowel.
    return CollectLists(language, {HunspellTexts{affText, dicText}});
}

Commonness RankCommonWords(WordLanguage language, std::string_view frequencyText,
                           const std::function<bool(std::string_view folded)>& isWord,
                           const std::set<std::string>& blocked)
{
    // Kept in reading order, which is the ranking: a word's place in this vector is its place in
    // commonness.
    std::vector<std::string> common;
    while (!frequencyText.empty()) {
        const std::size_t end = frequencyText.find('\n');
        std::string_view line = frequencyText.substr(0, end);
        // Without a final newline the rest of the text is consumed at once, which ends the loop.
        frequencyText.remove_prefix(end == std::string_view::npos ? frequencyText.size() : end + 1);
        // Strips the carriage return of a Windows line ending and trailing spaces. What remains is
        // taken whole as one word, so a count beside the word would not be split off.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
            line.remove_suffix(1);
        }
        if (line.empty() || StartsWithCapital(line)) {
            continue;
        }
        std::optional<std::string> folded = FoldToTypeable(language, line);
        // `blocked` and `isWord` are both asked about the fold, so the blocked set must be folded
        // for the same language, as BlockedWords does.
        if (folded && !blocked.contains(*folded) && isWord(*folded)) {
            common.push_back(std::move(*folded));
        }
    }
    return Commonness::FromWords(common);
}

std::set<std::string> BlockedWords(WordLanguage language, std::string_view blockListText)
{
    std::set<std::string> blocked;
    while (!blockListText.empty()) {
        // A newline separates words just as a comma does: "one, two\r\nthree" gives the folds of
        // three words, with the space and carriage return trimmed.
        const std::size_t comma = blockListText.find_first_of(",\n");
        std::string_view word = blockListText.substr(0, comma);
        blockListText.remove_prefix(comma == std::string_view::npos ? blockListText.size() : comma + 1);
        while (!word.empty() && (word.front() == ' ' || word.front() == '\r')) {
            word.remove_prefix(1);
        }
        while (!word.empty() && (word.back() == ' ' || word.back() == '\r')) {
            word.remove_suffix(1);
        }
        // A word that cannot be typed in this language is left out, so one block list can serve
        // several languages.
        if (auto folded = FoldToTypeable(language, word)) {
            blocked.insert(std::move(*folded));
        }
    }
    return blocked;
}

std::string WordsFileName(WordLanguage language) { return std::string(LanguageCode(language)) + ".words"; }
std::string BasesFileName(WordLanguage language) { return std::string(LanguageCode(language)) + ".bases"; }
std::string CommonFileName(WordLanguage language) { return std::string(LanguageCode(language)) + ".common"; }
std::string GroupsFileName(WordLanguage language) { return std::string(LanguageCode(language)) + ".groups"; }

BuildSummary BuildLanguage(WordLanguage language, const BuildInputs& inputs, const std::string& outDir)
{
    // Each dictionary adds two texts, .aff then .dic, so that even places hold the rules and odd
    // places the entries.
    std::vector<std::string> texts;
    for (std::string_view name : HunspellNames(language)) {
        const std::filesystem::path source = std::filesystem::path(inputs.HunspellDir) / std::string(name);
        texts.push_back(ReadWholeFile(source.string() + ".aff"));
        texts.push_back(ReadWholeFile(source.string() + ".dic"));
    }
    // The views point into `texts`, so they are taken only after its last push_back: growing the
    // vector would move the strings and could leave the views dangling. `texts` must also outlive
    // CollectLists.
    std::vector<HunspellTexts> dictionaries;
    for (std::size_t i = 0; i + 1 < texts.size(); i += 2) {
        dictionaries.push_back({texts[i], texts[i + 1]});
    }
    BuildSummary summary;
    LanguageLists lists = CollectLists(language, dictionaries, inputs.Errata, &summary.UnusedErrata);

    const std::string frequencyPath =
        (std::filesystem::path(inputs.FrequencyDir) / (std::string(LanguageCode(language)) + ".txt")).string();
    const std::set<std::string> blocked = BlockedWords(language, inputs.BlockListText);
    const std::string hunspellBase = (std::filesystem::path(inputs.HunspellDir) / std::string(HunspellName(language))).string();
    // Stays null for other languages, and the check below uses that to choose between Hunspell and
    // the word list.
    HunspellHandle turkish;
    if (language == WordLanguage::Turkish) {
        // Turkish forms are not listed: the common ones are those Hunspell accepts.
        turkish = OpenHunspell(hunspellBase + ".aff", hunspellBase + ".dic");
    }
    lists.Common = RankCommonWords(language, ReadWholeFile(frequencyPath),
                                   [&](std::string_view folded) {
                                       return turkish ? SpellsTurkish(*turkish, folded) : lists.Words.Contains(folded);
                                   },
                                   blocked);
    // Counts need both lists final: a common word added later would be missing from the groups'
    // Common counts.
    const GroupIndex groups = GroupIndex::Count(lists.Words, lists.Common);

    const std::filesystem::path out(outDir);
    std::filesystem::create_directories(out);
    WriteFile(out / WordsFileName(language), lists.Words.Text());
    WriteFile(out / BasesFileName(language), lists.Bases.Text());
    WriteFile(out / CommonFileName(language), lists.Common.Text());
    WriteFile(out / GroupsFileName(language), groups.Text());
    // The wheel words are indices into lists.Bases, so they hold only for the very list written
    // into the same image.
    WriteWordImage((out / ImageFileName(language)).string(), lists, groups, WheelWordsOf(lists.Bases));
    if (language == WordLanguage::Turkish) {
        // Dictionary::Load looks for the two files under this same name in the data folder and
        // throws without them.
        const std::string name(HunspellName(language));
        WriteFile(out / (name + ".aff"), ReadWholeFile(hunspellBase + ".aff"));
        WriteFile(out / (name + ".dic"), ReadWholeFile(hunspellBase + ".dic"));
    }
    summary.Words = lists.Words.Size();
    summary.Bases = lists.Bases.Size();
    summary.Common = lists.Common.Size();
    summary.Groups = groups.Groups().size();
    return summary;
}

} // namespace Tazmerin::Words
