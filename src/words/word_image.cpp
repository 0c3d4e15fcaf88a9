/*
 * Writes a language's word lists as one binary file and maps such a file back as views. The file
 * is a fixed header, which records the place of each section, followed by the aligned sections.
 * Loading checks the header and the section bounds first, then the content of each section as it
 * is fetched, and only then builds the lists on it. The views point into the mapping, so the
 * mapping has to outlive them.
 */
#include "words/word_image.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string_view>

#include "words/mapped_file.h"

namespace Tazmerin::Words {

namespace {

constexpr std::array<char, 8> kMagic{'T', 'Z', 'W', 'O', 'R', 'D', 'S', '\n'};
// Must change whenever the header, the order of the sections or the meaning of their content
// changes; otherwise an older file would pass the check and be misread.
constexpr std::uint32_t kVersion = 1;
// Read back as another value on a machine of the other byte order.
constexpr std::uint32_t kByteOrderMark = 0x01020304;

// The sections in file order.
enum Section : std::size_t {
    WordsText,
    WordsStarts,
    BasesText,
    BasesStarts,
    CommonText,
    CommonStarts,
    CommonSorted,
    WheelWordIndices,
    GroupsText,
    // Sizes the header's table, so adding a section also moves the start of the data.
    kSectionCount
};

struct SectionPlace {
    std::uint64_t Offset = 0;
    std::uint64_t Size = 0;
};

// Copied to and from the file byte for byte, so the order and size of the fields are the file
// format. 16 bytes come before the table and its nine places take 16 bytes each: 160 bytes with no
// padding between.
struct Header {
    std::array<char, 8> Magic{};
    std::uint32_t Version = 0;
    std::uint32_t ByteOrder = 0;
    std::array<SectionPlace, kSectionCount> Sections{};
};

// Sections start on this boundary, so that the offset arrays can be viewed in place.
constexpr std::size_t kAlignment = alignof(std::uint64_t);

// The raw bytes of an array, sized in bytes and not in elements; the array must outlive the view.
template <typename T>
std::string_view BytesOf(std::span<const T> values)
{
    return {reinterpret_cast<const char*>(values.data()), values.size_bytes()};
}

std::runtime_error Damaged(const std::string& path, const std::string& what)
{
    return std::runtime_error("word data " + path + " is damaged or out of date (" + what + "); build the words target");
}

class ImageReader {
public:
    // _bytes is initialised from _file, so _file has to stay declared before it.
    explicit ImageReader(std::shared_ptr<const MappedFile> file) : _file(std::move(file)), _bytes(_file->Bytes())
    {
        if (_bytes.size() < sizeof(Header)) {
            throw Damaged(_file->Path(), "shorter than its header");
        }
        std::memcpy(&_header, _bytes.data(), sizeof(Header));
        // The order of the checks matters: the magic is plain bytes and reads the same on any
        // machine, while the version number means something only once the byte order is known to
        // match.
        if (_header.Magic != kMagic) {
            throw Damaged(_file->Path(), "not a word image");
        }
        if (_header.ByteOrder != kByteOrderMark) {
            throw Damaged(_file->Path(), "written on a machine of another byte order");
        }
        if (_header.Version != kVersion) {
            throw Damaged(_file->Path(), "version " + std::to_string(_header.Version) + ", this program reads " +
                                             std::to_string(kVersion));
        }
        for (const SectionPlace& place : _header.Sections) {
            // The size is compared with what is left after the offset, because the sum of the two
            // could wrap around. In a file of 1000 bytes, a section at 960 may hold at most 40.
            if (place.Offset % kAlignment != 0 || place.Offset > _bytes.size() || place.Size > _bytes.size() - place.Offset) {
                throw Damaged(_file->Path(), "a section lies outside the file");
            }
        }
    }

    // A list's text: empty, or ending with a newline so that every word ends inside it.
    std::string_view Text(Section section) const
    {
        const SectionPlace& place = _header.Sections[section];
        const std::string_view text = _bytes.substr(place.Offset, place.Size);
        if (!text.empty() && text.back() != '\n') {
            throw Damaged(_file->Path(), "a list does not end with a newline");
        }
        return text;
    }

    std::span<const std::uint32_t> Numbers(Section section) const
    {
        const SectionPlace& place = _header.Sections[section];
        if (place.Size % sizeof(std::uint32_t) != 0) {
            throw Damaged(_file->Path(), "an index of odd size");
        }
        // Viewed in place without copying: the constructor has checked that the offset is aligned,
        // and a mapping starts on a page boundary.
        return {reinterpret_cast<const std::uint32_t*>(_bytes.data() + place.Offset), place.Size / sizeof(std::uint32_t)};
    }

    // Offsets of lines of `text`: increasing, each inside it and at the start of a line.
    std::span<const std::uint32_t> Starts(Section section, std::string_view text) const
    {
        const std::span<const std::uint32_t> starts = Numbers(section);
        std::uint32_t least = 0;
        for (const std::uint32_t start : starts) {
            // In the text "AB\nCD\n" the starts 0 and 3 pass; 4 fails because no newline stands
            // before it, and 6 because it is the end of the text. A repeated start falls below
            // `least` and fails too.
            if (start < least || start >= text.size() || (start > 0 && text[start - 1] != '\n')) {
                throw Damaged(_file->Path(), "a word offset outside its list");
            }
            least = start + 1;
        }
        return starts;
    }

    std::span<const std::uint32_t> Indices(Section section, std::size_t below) const
    {
        const std::span<const std::uint32_t> indices = Numbers(section);
        // With an empty list `below` is 0, so any index at all is refused.
        if (std::any_of(indices.begin(), indices.end(), [below](std::uint32_t index) { return index >= below; })) {
            throw Damaged(_file->Path(), "an index past the end of its list");
        }
        return indices;
    }

private:
    std::shared_ptr<const MappedFile> _file;
    std::string_view _bytes;
    Header _header;
};

} // namespace

std::string ImageFileName(WordLanguage language) { return std::string(LanguageCode(language)) + ".image"; }

void WriteWordImage(const std::string& path, const LanguageLists& lists, const GroupIndex& groups,
                    std::span<const std::uint32_t> wheelWords)
{
    // Kept in a local because `sections` holds only views, which must stay valid until the last
    // write.
    const std::string groupsText = groups.Text();
    std::array<std::string_view, kSectionCount> sections{};
    sections[WordsText] = lists.Words.Text();
    sections[WordsStarts] = BytesOf(lists.Words.Starts());
    sections[BasesText] = lists.Bases.Text();
    sections[BasesStarts] = BytesOf(lists.Bases.Starts());
    sections[CommonText] = lists.Common.Text();
    sections[CommonStarts] = BytesOf(lists.Common.Starts());
    sections[CommonSorted] = BytesOf(lists.Common.SortedRanks());
    sections[WheelWordIndices] = BytesOf(wheelWords);
    sections[GroupsText] = groupsText;

    Header header;
    header.Magic = kMagic;
    header.Version = kVersion;
    header.ByteOrder = kByteOrderMark;
    std::uint64_t offset = sizeof(Header);
    for (std::size_t section = 0; section < kSectionCount; ++section) {
        // Rounds up to the next boundary: with an alignment of 8, a section of 13 bytes at 160
        // ends at 173 and the next one starts at 176.
        offset = (offset + kAlignment - 1) / kAlignment * kAlignment;
        header.Sections[section] = {offset, sections[section].size()};
        offset += sections[section].size();
    }

    const std::string partial = path + ".partial";
    {
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(&header), sizeof(Header));
        std::uint64_t written = sizeof(Header);
        for (std::size_t section = 0; section < kSectionCount; ++section) {
            // Fills the gap left by the rounding, three zero bytes in the example above, so that
            // the sections land at the offsets the header already names.
            const std::string padding(header.Sections[section].Offset - written, '\0');
            file.write(padding.data(), static_cast<std::streamsize>(padding.size()));
            file.write(sections[section].data(), static_cast<std::streamsize>(sections[section].size()));
            written = header.Sections[section].Offset + sections[section].size();
        }
        // A stream keeps its error state, so this one test also catches a failed open or any
        // failed write before it. Throwing here leaves the file at `path` as it was.
        if (!file.flush()) {
            throw std::runtime_error("cannot write " + partial);
        }
    }
    // Runs after the block above has closed the stream.
    std::filesystem::rename(partial, path);
}

WordImage MapWordImage(const std::string& path)
{
    auto file = std::make_shared<const MappedFile>(path);
    const ImageReader reader(file);
    WordImage image;
    // WheelWords is a bare span that owns nothing, so Storage must be kept for as long as it is
    // read.
    image.Storage = file;

    const std::string_view words = reader.Text(WordsText);
    const std::string_view bases = reader.Text(BasesText);
    const std::string_view common = reader.Text(CommonText);
    image.Lists.Words = WordList::View(file, words, reader.Starts(WordsStarts, words));
    image.Lists.Bases = WordList::View(file, bases, reader.Starts(BasesStarts, bases));
    const std::span<const std::uint32_t> commonStarts = reader.Starts(CommonStarts, common);
    const std::span<const std::uint32_t> sorted = reader.Indices(CommonSorted, commonStarts.size());
    // Each common word needs its place in the sorted order: three words with two ranks are
    // refused.
    if (sorted.size() != commonStarts.size()) {
        throw Damaged(path, "the common words' order does not match their list");
    }
    image.Lists.Common = Commonness::View(file, common, commonStarts, sorted);
    // The wheel words index into the bases, so Bases has to be set before its size is used as the
    // limit.
    image.WheelWords = reader.Indices(WheelWordIndices, image.Lists.Bases.Size());
    // The one section that is parsed; the groups own their letters and do not point into the
    // mapping.
    image.Groups = GroupIndex::FromText(reader.Text(GroupsText));
    return image;
}

} // namespace Tazmerin::Words
