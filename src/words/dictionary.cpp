/*
 * Sets up one language's word data and answers word checks from it. Load takes the lists, group
 * index and wheel words from a mapped image, while FromLists counts and selects them from lists in
 * memory. A typed word goes from IsWord through Fold to IsFoldedWord, which asks the list of forms
 * or, for Turkish, Speller. The pending Hunspell read and the finished handle are mutable state
 * behind const methods: Speller moves the result from one to the other, while AwaitWordCheck only
 * waits.
 */
#include "words/dictionary.h"

#include <hunspell/hunspell.hxx>

#include <filesystem>
#include <stdexcept>

#include "words/turkish_spelling.h"
#include "words/word_folding.h"
#include "words/word_image.h"

namespace Tazmerin::Words {

std::vector<std::uint32_t> WheelWordsOf(const WordList& bases)
{
    // Indices come out in ascending order and both limits count: words of 4, 5, 7 and 8 letters
    // give {1, 2}.
    std::vector<std::uint32_t> wheel;
    for (std::size_t i = 0; i < bases.Size(); ++i) {
        const std::size_t letters = LetterCount(bases.At(i));
        if (letters >= Dictionary::kWheelMinLetters && letters <= Dictionary::kWheelMaxLetters) {
            wheel.push_back(static_cast<std::uint32_t>(i));
        }
    }
    return wheel;
}

Dictionary::Dictionary(WordLanguage language, LanguageLists lists, GroupIndex groups)
    : _language(language), _lists(std::move(lists)), _groups(std::move(groups))
{
}

// The future comes from std::async, so destroying a dictionary whose read Speller has not
// collected waits for that read to end.
Dictionary::~Dictionary() = default;

std::unique_ptr<Dictionary> Dictionary::Load(WordLanguage language, const std::string& dataDir)
{
    const std::filesystem::path dir(dataDir);
    WordImage image = MapWordImage((dir / ImageFileName(language)).string());
    std::unique_ptr<Dictionary> dictionary(new Dictionary(language, std::move(image.Lists), std::move(image.Groups)));
    // The wheel words are a span into the image, so its storage must live as long as the
    // dictionary.
    dictionary->_storage = std::move(image.Storage);
    dictionary->_wheelWords = image.WheelWords;
    if (language == WordLanguage::Turkish) {
        const std::string name(HunspellName(language));
        const std::string aff = (dir / (name + ".aff")).string();
        const std::string dic = (dir / (name + ".dic")).string();
        // Checked on the caller's thread, so that a missing file makes Load itself throw and not a
        // later word check.
        RequireHunspellFiles(aff, dic);
        // Its largest part: read while the other languages map and the server starts, so that
        // start-up does not wait for it.
        dictionary->_hunspellRead = std::async(std::launch::async, OpenHunspell, aff, dic);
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
    dictionary->_ownWheelWords = WheelWordsOf(dictionary->_lists.Bases);
    // The span views the member vector, so it is set only once that vector is filled; changing the
    // vector later would leave it dangling.
    dictionary->_wheelWords = dictionary->_ownWheelWords;
    if (language == WordLanguage::Turkish) {
        RequireHunspellFiles(hunspellAff, hunspellDic);
        dictionary->_hunspell = OpenHunspell(hunspellAff, hunspellDic);
    }
    return dictionary;
}

void Dictionary::RequireHunspellFiles(const std::string& aff, const std::string& dic)
{
    // Hunspell reports a missing file only by accepting nothing: check first.
    if (!std::filesystem::is_regular_file(aff) || !std::filesystem::is_regular_file(dic)) {
        throw std::runtime_error("missing Hunspell files " + aff + " and " + dic);
    }
}

Hunspell& Dictionary::Speller() const
{
    // get() empties the future, so valid() is true only until the first check; later calls go
    // straight to the stored handle.
    if (_hunspellRead.valid()) {
        _hunspell = _hunspellRead.get();
    }
    return *_hunspell;
}

void Dictionary::AwaitWordCheck() const
{
    if (_hunspellRead.valid()) {
        _hunspellRead.wait();
    }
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
    if (_language != WordLanguage::Turkish) {
        return _lists.Words.Contains(folded);
    }
    return SpellsTurkish(Speller(), folded);
}

std::size_t Dictionary::MemoryBytes() const
{
    // The wheel words are counted through the span, so mapped and own ones weigh the same;
    // Hunspell's memory is not in the sum.
    return _lists.Words.MemoryBytes() + _lists.Bases.MemoryBytes() + _lists.Common.MemoryBytes() + _groups.MemoryBytes()
         + _wheelWords.size_bytes();
}

} // namespace Tazmerin::Words
