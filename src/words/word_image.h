// One language's word data in one file that loads by mapping: the lists' texts with the offset of
// each word, the common words' ranks in the order of their words, the letter-wheel words and the
// letter-group index, each a section the loader views in place instead of parsing. The words
// target writes it beside the text lists; the numbers are in this machine's byte order, which
// the header records, so a file from another kind of machine is refused rather than misread.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "words/dictionary_builder.h"
#include "words/group_index.h"

namespace Tazmerin::Words {

// What an image holds, as views into the mapped file (kept alive by the lists).
struct WordImage {
    LanguageLists Lists;
    GroupIndex Groups;
    std::shared_ptr<const void> Storage;
    std::span<const std::uint32_t> WheelWords; // indices into Lists.Bases
};

// The name of the image file in the data folder ("en.image").
std::string ImageFileName(WordLanguage language);

// Written beside and renamed, so that a reader never sees half a file. Throws
// std::runtime_error when it cannot be written.
void WriteWordImage(const std::string& path, const LanguageLists& lists, const GroupIndex& groups,
                    std::span<const std::uint32_t> wheelWords);

// Maps an image and checks that every offset and index in it stays inside its section. Throws
// std::runtime_error naming the file when it is missing, of another version or byte order, or
// damaged.
WordImage MapWordImage(const std::string& path);

} // namespace Tazmerin::Words
