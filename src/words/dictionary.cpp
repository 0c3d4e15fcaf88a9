#include "words/dictionary.h"

#include <hunspell/hunspell.hxx>

#include <filesystem>
#include <stdexcept>

#include "words/affix_rules.h"
#include "words/turkish_spelling.h"
#include "words/word_folding.h"

namespace Tazmerin::Words {

Dictionary::Dictionary(WordLanguage language, LanguageLists lists, GroupIndex groups)
    : _language(language), _lists(std::move(lists)), _groups(std::move(groups))
{
    for (std::size_t i = 0; i < _lists.Bases.Size(); ++i) {
        const std::size_t letters = LetterCount(_lists.Bases.At(i));
        if (letters >= kWheelMinLetters && letters <= kWheelMaxLetters) {
            _wheelWords.push_back(static_cast<std::uint32_t>(i));
        }
    }
}

Dictionary::~Dictionary() = default;

std::unique_ptr<Dictionary> Dictionary::Load(WordLanguage language, const std::string& dataDir)
{
    const std::filesystem::path dir(dataDir);
    LanguageLists lists{WordList::FromText(ReadWholeFile((dir / WordsFileName(language)).string())),
                        WordList::FromText(ReadWholeFile((dir / BasesFileName(language)).string())),
                        Commonness::FromText(ReadWholeFile((dir / CommonFileName(language)).string()))};
    GroupIndex groups = GroupIndex::FromText(ReadWholeFile((dir / GroupsFileName(language)).string()));
    std::unique_ptr<Dictionary> dictionary(new Dictionary(language, std::move(lists), std::move(groups)));
    if (language == WordLanguage::Turkish) {
        const std::string name(HunspellName(language));
        dictionary->OpenHunspell((dir / (name + ".aff")).string(), (dir / (name + ".dic")).string());
    }
    return dictionary;
}

std::unique_ptr<Dictionary> Dictionary::FromLists(WordLanguage language, LanguageLists lists,
                                                  const std::string& hunspellAff, const std::string& hunspellDic)
{
    if (lists.Common.Empty()) {
        std::vector<std::string> entries;
        for (std::size_t i = 0; i < lists.Bases.Size(); ++i) {
            entries.emplace_back(lists.Bases.At(i));
        }
        lists.Common = Commonness::FromWords(entries);
    }
    GroupIndex groups = GroupIndex::Count(lists.Words, lists.Common);
    std::unique_ptr<Dictionary> dictionary(new Dictionary(language, std::move(lists), std::move(groups)));
    if (language == WordLanguage::Turkish) {
        dictionary->OpenHunspell(hunspellAff, hunspellDic);
    }
    return dictionary;
}

void Dictionary::OpenHunspell(const std::string& aff, const std::string& dic)
{
    // Hunspell reports a missing file only by accepting nothing: check first.
    if (!std::filesystem::is_regular_file(aff) || !std::filesystem::is_regular_file(dic)) {
        throw std::runtime_error("missing Hunspell files " + aff + " and " + dic);
    }
    _hunspell = std::make_unique<Hunspell>(aff.c_str(), dic.c_str());
}

std::optional<std::string> Dictionary::Fold(std::string_view typed) const { return FoldToTypeable(_language, typed); }

bool Dictionary::IsWord(std::string_view typed) const
{
    const std::optional<std::string> folded = Fold(typed);
    return folded && IsFoldedWord(*folded);
}

bool Dictionary::IsFoldedWord(std::string_view folded) const
{
    if (folded.empty()) {
        return false;
    }
    if (!_hunspell) {
        return _lists.Words.Contains(folded);
    }
    return SpellsTurkish(*_hunspell, folded);
}

std::size_t Dictionary::MemoryBytes() const
{
    return _lists.Words.MemoryBytes() + _lists.Bases.MemoryBytes() + _lists.Common.MemoryBytes() + _groups.MemoryBytes()
         + _wheelWords.capacity() * sizeof(std::uint32_t);
}

} // namespace Tazmerin::Words
