/*
 * Keeps one dictionary per language in an array indexed by the language's enum value, so a lookup
 * needs no search; when one language fails to load, the whole load fails.
 */
#include "words/word_library.h"

#include <stdexcept>

#include "shipped/shipped_data.h"

namespace Tazmerin::Words {

WordLibrary WordLibrary::Load(const std::string& dataDir)
{
    WordLibrary library;
    for (WordLanguage language : kAllLanguages) {
        try {
            library.Set(Dictionary::Load(language, dataDir));
        } catch (const std::exception& error) {
            throw std::runtime_error("word data in " + dataDir + " is incomplete (build the words target): "
                                     + error.what());
        }
    }
    return library;
}

void WordLibrary::Set(std::unique_ptr<Dictionary> dictionary)
{
    // Read before the move below empties the pointer, which must not be null.
    const auto index = static_cast<std::size_t>(dictionary->Language());
    _dictionaries[index] = std::move(dictionary);
}

std::string DefaultWordsDirectory() { return Shipped::ShippedDataFolder("words").string(); }

} // namespace Tazmerin::Words
