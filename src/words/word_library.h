// The dictionaries of every word language, loaded once from the data folder at start-up.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "words/dictionary.h"

namespace Tazmerin::Words {

class WordLibrary {
public:
    // Loads the five languages; throws std::runtime_error naming the folder when one is missing.
    static WordLibrary Load(const std::string& dataDir);
    WordLibrary() = default;

    // Nothing for a language that was not loaded.
    const Dictionary* Find(WordLanguage language) const { return _dictionaries[static_cast<std::size_t>(language)].get(); }
    void Set(std::unique_ptr<Dictionary> dictionary);

private:
    std::array<std::unique_ptr<Dictionary>, kAllLanguages.size()> _dictionaries;
};

// The word data shipped with the programs (ShippedDataFolder): the default of the server, the
// bot and the tools.
std::string DefaultWordsDirectory();

} // namespace Tazmerin::Words
