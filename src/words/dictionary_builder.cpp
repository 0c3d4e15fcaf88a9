/*
 * Takes one language from its Hunspell sources to the data folder. The .dic entries are filtered,
 * expanded by the affix rules outside Turkish and folded into two lists; the groups are counted
 * from the list of forms, and each result is written as its own text file. Dictionary::Load finds
 * the files through the same name functions, so a name changed here changes for both sides.
 */
#include "words/dictionary_builder.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "words/affix_rules.h"
#include "words/group_index.h"
#include "words/word_folding.h"

namespace Tazmerin::Words {

namespace {

void WriteFile(const std::filesystem::path& path, const std::string& text)
{
    // Written beside and renamed, so that a reader never sees half a list.
    const std::filesystem::path partial = path.string() + ".partial";
    {
        // The inner block closes the stream before the rename.
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        file << text;
        // Flushed by hand because the destructor would hide a failed write. The throw comes before
        // the rename, so an older file at the path stays as it was.
        if (!file.flush()) {
            throw std::runtime_error("cannot write " + partial.string());
        }
    }
    std::filesystem::rename(partial, path);
}

} // namespace

LanguageLists CollectLists(WordLanguage language, std::string_view affText, std::string_view dicText)
{
    const bool listForms = language != WordLanguage::Turkish;
    // Turkish leaves affText unread and the rules empty, as they are not asked for forms.
    const AffixRules rules = listForms ? AffixRules::Parse(affText) : AffixRules();
    std::vector<std::string> words;
    std::vector<std::string> bases;
    auto keep = [&](std::vector<std::string>& into, std::string_view form) {
        // Tested before folding, which upper-cases the word and would hide the difference. Forms
        // are tested as well as entries, since an affix can itself put a capital in front.
        if (StartsWithCapital(form)) {
            return;
        }
        if (auto folded = FoldToTypeable(language, form)) {
            into.push_back(std::move(*folded));
        }
    };
    ForEachDictionaryEntry(dicText, [&](std::string_view word, std::string_view flags) {
        // Names and acronyms are capitalised entries; their forms are names too.
        if (StartsWithCapital(word)) {
            return;
        }
        keep(bases, word);
        if (listForms) {
            rules.Expand(word, flags, [&](const std::string& form) { keep(words, form); });
        } else {
            keep(words, word);
        }
    });
    return {WordList::FromWords(std::move(words)), WordList::FromWords(std::move(bases))};
}

std::string WordsFileName(WordLanguage language) { return std::string(LanguageCode(language)) + ".words"; }
std::string BasesFileName(WordLanguage language) { return std::string(LanguageCode(language)) + ".bases"; }
std::string GroupsFileName(WordLanguage language) { return std::string(LanguageCode(language)) + ".groups"; }

BuildSummary BuildLanguage(WordLanguage language, const std::string& hunspellDir, const std::string& outDir)
{
    const std::filesystem::path source = std::filesystem::path(hunspellDir) / std::string(HunspellName(language));
    const std::string aff = source.string() + ".aff";
    const std::string dic = source.string() + ".dic";
    // Both sources are read before the output folder is touched, so a missing one leaves it
    // unchanged.
    const LanguageLists lists = CollectLists(language, ReadWholeFile(aff), ReadWholeFile(dic));
    const GroupIndex groups = GroupIndex::Count(lists.Words);

    const std::filesystem::path out(outDir);
    std::filesystem::create_directories(out);
    WriteFile(out / WordsFileName(language), lists.Words.Text());
    WriteFile(out / BasesFileName(language), lists.Bases.Text());
    WriteFile(out / GroupsFileName(language), groups.Text());
    if (language == WordLanguage::Turkish) {
        const std::string name(HunspellName(language));
        WriteFile(out / (name + ".aff"), ReadWholeFile(aff));
        WriteFile(out / (name + ".dic"), ReadWholeFile(dic));
    }
    return {lists.Words.Size(), lists.Bases.Size(), groups.Groups().size()};
}

} // namespace Tazmerin::Words
