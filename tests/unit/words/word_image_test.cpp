// The mapped word image answers exactly as the text lists it was built from: every list, order,
// group count and word check of the shipped data agrees with the lists read from their text
// files; the length mode's counts agree with a scan of the words; a damaged image is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include <unistd.h>

#include "words/affix_rules.h"
#include "words/dictionary.h"
#include "words/word_folding.h"
#include "words/word_image.h"

namespace Tazmerin::Words {
namespace {

// Checks the binary word image from two sides. The first tests run once per language on the
// shipped folder: they load the mapped dictionary, build the same lists again from text, and
// compare contents, lookups and length counts. Turkish word checks go through Hunspell, so a test
// of its own compares two checkers instead. The last tests write a five-word English image, then
// map it back whole, damaged or deleted.
const std::filesystem::path kData = TAZMERIN_WORDS_DIR;

std::string DataFile(const std::string& name) { return ReadWholeFile((kData / name).string()); }

// Words that are near a listed one and mostly not words: the checks that a wrong offset or a
// wrong order would answer differently.
std::vector<std::string> NearMisses(std::string_view word)
{
    // CAT gives CA, CATS and CATCAT. The cut drops one byte, not one letter, so a word ending in a
    // two-byte letter such as İ leaves a broken UTF-8 tail, which must get the same answer from
    // both sides too.
    std::string longer(word);
    longer += 'S';
    return {std::string(word.substr(0, word.size() - 1)), longer, std::string(word) + std::string(word)};
}

class ShippedImage : public ::testing::TestWithParam<WordLanguage> {};

TEST_P(ShippedImage, HoldsTheSameListsAsTheTextFiles)
{
    const WordLanguage language = GetParam();
    const auto mapped = Dictionary::Load(language, kData.string());
    const WordList words = WordList::FromText(DataFile(WordsFileName(language)));
    const WordList bases = WordList::FromText(DataFile(BasesFileName(language)));
    const Commonness common = Commonness::FromText(DataFile(CommonFileName(language)));

    EXPECT_EQ(mapped->Words().Text(), words.Text());
    // The starts are compared as well as the text, because equal text with a shifted start would
    // still cut the words in the wrong places.
    EXPECT_TRUE(std::ranges::equal(mapped->Words().Starts(), words.Starts()));
    EXPECT_EQ(mapped->Bases().Text(), bases.Text());
    EXPECT_TRUE(std::ranges::equal(mapped->Bases().Starts(), bases.Starts()));
    EXPECT_EQ(mapped->Common().Text(), common.Text());
    EXPECT_TRUE(std::ranges::equal(mapped->Common().Starts(), common.Starts()));
    EXPECT_TRUE(std::ranges::equal(mapped->Common().SortedRanks(), common.SortedRanks()));
    EXPECT_TRUE(std::ranges::equal(mapped->WheelWords(), WheelWordsOf(bases)));
    EXPECT_EQ(mapped->Groups().Groups(), GroupIndex::FromText(DataFile(GroupsFileName(language))).Groups());
    // Looks up every 97th common word by its text, so the mapped search is exercised and not just
    // the stored arrays.
    for (std::size_t rank = 0; rank < common.Size(); rank += 97) {
        EXPECT_EQ(mapped->Common().RankOf(common.At(rank)), common.RankOf(common.At(rank)));
    }
}

TEST_P(ShippedImage, ChecksEveryListedWordAndItsNearMissesAsTheTextListDoes)
{
    const WordLanguage language = GetParam();
    if (language == WordLanguage::Turkish) {
        GTEST_SKIP() << "Turkish words are checked by Hunspell: see TurkishChecksAgree";
    }
    const auto mapped = Dictionary::Load(language, kData.string());
    const WordList words = WordList::FromText(DataFile(WordsFileName(language)));
    // Disagreements are summed and checked once, so a broken image gives one failure with a total
    // instead of a line per word.
    std::size_t disagreements = 0;
    for (std::size_t i = 0; i < words.Size(); ++i) {
        disagreements += mapped->IsFoldedWord(words.At(i)) ? 0 : 1;
        if (i % 7 == 0) {
            for (const std::string& near : NearMisses(words.At(i))) {
                // A near miss may itself be listed, as CATS is next to CAT, so the expected answer
                // comes from the text list and is not simply false.
                disagreements += mapped->IsFoldedWord(near) == words.Contains(near) ? 0 : 1;
            }
        }
    }
    EXPECT_EQ(disagreements, 0u);
}

// The length mode's counts, made once by the build, against a scan of every word as the
// picker once did each turn.
TEST_P(ShippedImage, CountsWordsOfEachLengthAsAScanOfTheWords)
{
    const auto mapped = Dictionary::Load(GetParam(), kData.string());
    const GroupIndex& index = mapped->Groups();
    std::vector<std::string> sample;
    // ByCount holds positions in Groups, and stepping by a tenth of it spreads the sample from one
    // end of that order to the other. With 1005 groups the step is 100 and eleven groups are
    // taken, at 0, 100 and so on to 1000.
    for (std::size_t i = 0; i < index.ByCount().size(); i += index.ByCount().size() / 10) {
        sample.push_back(index.Groups()[index.ByCount()[i]].Letters);
    }
    // One row per sampled group and one slot per counted length, the shortest in slot 0. The six
    // slots must cover kCountedMinLetters to kCountedMaxLetters, so widening that range means
    // widening this array.
    std::vector<std::array<std::uint32_t, 6>> scanned(sample.size());
    const WordList& words = mapped->Words();
    for (std::size_t i = 0; i < words.Size(); ++i) {
        // Length is counted in letters, not bytes: ILIK spelt ILIK has four of each, but KEDİ has
        // four letters in five bytes.
        const int letters = static_cast<int>(LetterCount(words.At(i)));
        if (letters < kCountedMinLetters || letters > kCountedMaxLetters) {
            continue;
        }
        for (std::size_t g = 0; g < sample.size(); ++g) {
            // A word counts once for a group however often the group occurs in it.
            if (words.At(i).find(sample[g]) != std::string_view::npos) {
                ++scanned[g][static_cast<std::size_t>(letters - kCountedMinLetters)];
            }
        }
    }
    for (std::size_t g = 0; g < sample.size(); ++g) {
        for (int letters = kCountedMinLetters; letters <= kCountedMaxLetters; ++letters) {
            EXPECT_EQ(index.WordsOfLengthContaining(sample[g], letters),
                      scanned[g][static_cast<std::size_t>(letters - kCountedMinLetters)])
                << sample[g] << " " << letters;
        }
    }
    // Lengths on either side of the counted range answer zero.
    EXPECT_EQ(index.WordsOfLengthContaining(sample.front(), 3), 0u);
    EXPECT_EQ(index.WordsOfLengthContaining(sample.front(), 10), 0u);
}

// The language code becomes the end of the test's name, so a failure shows its language.
// GoogleTest needs these names to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Languages, ShippedImage, ::testing::ValuesIn(kAllLanguages),
                         [](const auto& info) { return std::string(LanguageCode(info.param)); });

// The checker read in the background answers as one read before the first check: common words,
// entries and their near misses, the first of them asked at once after the load.
TEST(ShippedImage, TurkishChecksAgree)
{
    const std::string name(HunspellName(WordLanguage::Turkish));
    const auto background = Dictionary::Load(WordLanguage::Turkish, kData.string());
    // The one-word lists only fill the required places; the answers compared here come from the
    // .aff and .dic files.
    const auto eager = Dictionary::FromLists(
        WordLanguage::Turkish,
        {WordList::FromWords({"KEDİ"}), WordList::FromWords({"KEDİ"}), Commonness::FromWords({"KEDİ"})},
        (kData / (name + ".aff")).string(), (kData / (name + ".dic")).string());
    std::vector<std::string> asked;
    // Common words go in first, so the first question put to the background checker is a common
    // word, right after loading.
    for (std::size_t rank = 0; rank < background->Common().Size(); rank += 13) {
        asked.emplace_back(background->Common().At(rank));
    }
    for (std::size_t i = 0; i < background->Bases().Size(); i += 1009) {
        for (std::string& near : NearMisses(background->Bases().At(i))) {
            asked.push_back(std::move(near));
        }
    }
    std::size_t accepted = 0;
    for (const std::string& word : asked) {
        const bool valid = background->IsFoldedWord(word);
        EXPECT_EQ(valid, eager->IsFoldedWord(word)) << word;
        accepted += valid ? 1 : 0;
    }
    // Both answers occur: the sample tells words from non-words.
    EXPECT_GT(accepted, asked.size() / 10);
    // Two checkers that accepted everything would also agree with each other, so at least one
    // refusal is required. The floor of a tenth above rules out two that refuse nearly everything.
    EXPECT_LT(accepted, asked.size());
}

// A small image written and mapped back in a folder of the test's own.
class DamagedImage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs running at the same time out of each other's folder.
        _folder = std::filesystem::temp_directory_path() / ("tazmerin-image-" + std::to_string(::getpid()));
        std::filesystem::create_directories(_folder);
        // No common words are passed in, yet the mapped image below must rank DOG at 1, its place
        // among the bases.
        const auto dictionary = Dictionary::FromLists(
            WordLanguage::English, {WordList::FromWords({"CAT", "CATS", "DOG", "HOUSE", "HOUSES"}),
                                    WordList::FromWords({"CAT", "DOG", "HOUSE"})});
        LanguageLists lists{dictionary->Words(), dictionary->Bases(), dictionary->Common()};
        WriteWordImage(Path(), lists, dictionary->Groups(), dictionary->WheelWords());
        // Kept as the undamaged original: each damage is made on a copy of it.
        _bytes = ReadWholeFile(Path());
    }
    void TearDown() override { std::filesystem::remove_all(_folder); }

    std::string Path() const { return (_folder / "en.image").string(); }
    void Rewrite(const std::string& bytes) const
    {
        // The unnamed stream closes at the end of this statement, so the bytes are written out
        // before the file is mapped.
        std::ofstream(Path(), std::ios::binary | std::ios::trunc) << bytes;
    }
    // The place of a section in the header: after the magic, version and byte-order mark.
    std::uint64_t SectionField(std::size_t section, std::size_t field) const
    {
        // Each section has a 16-byte entry after the 16-byte start of the header: field 0 is its
        // offset in the file, field 1 its size in bytes. Section 1, field 0 is thus read at byte
        // 32, and section 0, field 1 at byte 24.
        std::uint64_t value = 0;
        std::memcpy(&value, _bytes.data() + 16 + section * 16 + field * 8, sizeof(value));
        return value;
    }

    std::filesystem::path _folder;
    std::string _bytes;
};

TEST_F(DamagedImage, MapsBackWhatWasWritten)
{
    const WordImage image = MapWordImage(Path());
    EXPECT_TRUE(image.Lists.Words.Contains("HOUSES"));
    // HOUS is only the beginning of a listed word and must not be found.
    EXPECT_FALSE(image.Lists.Words.Contains("HOUS"));
    EXPECT_EQ(image.Lists.Bases.Size(), 3u);
    EXPECT_EQ(image.Lists.Common.RankOf("DOG"), 1u);
    // OU occurs in HOUSE and HOUSES alone, which gives one word of five letters and one of six.
    EXPECT_EQ(image.Groups.WordsOfLengthContaining("OU", 5), 1u);
    EXPECT_EQ(image.Groups.WordsOfLengthContaining("OU", 6), 1u);
    ASSERT_EQ(image.WheelWords.size(), 1u);
    // Wheel words are stored as positions in the bases, not as text.
    EXPECT_EQ(image.Lists.Bases.At(image.WheelWords[0]), "HOUSE");
}

TEST_F(DamagedImage, IsRefusedWithTheFileNamed)
{
    const auto withByte = [&](std::size_t at, char value) {
        std::string bytes = _bytes;
        bytes[at] = value;
        return bytes;
    };
    // Overwrites four bytes, the width of the version, the byte-order mark and each entry in the
    // starts and ranks.
    const auto withNumber = [&](std::uint64_t at, std::uint32_t value) {
        std::string bytes = _bytes;
        std::memcpy(bytes.data() + at, &value, sizeof(value));
        return bytes;
    };
    // Section numbers follow the order in which the writer lays the sections out and must change
    // with it.
    const std::uint64_t wordsText = 0;
    const std::uint64_t wordsStarts = 1;
    const std::uint64_t commonSorted = 6;
    // Each entry breaks one thing. Cutting at 20 bytes ends inside the first section entry. The
    // first start of 1000 lies far beyond the 26 bytes of word text, and a second start of 1
    // points at the A of CAT where 4 is right.
    const std::vector<std::pair<std::string, std::string>> damages{
        {"truncated header", _bytes.substr(0, 20)},
        {"truncated sections", _bytes.substr(0, _bytes.size() - 8)},
        {"other magic", withByte(0, 'X')},
        {"other version", withNumber(8, 99)},
        {"other byte order", withNumber(12, 0x04030201)},
        {"offset past the words", withNumber(SectionField(wordsStarts, 0), 1000)},
        {"offset inside a word", withNumber(SectionField(wordsStarts, 0) + 4, 1)},
        {"words without their last newline",
         withByte(SectionField(wordsText, 0) + SectionField(wordsText, 1) - 1, 'X')},
        {"rank past the common words", withNumber(SectionField(commonSorted, 0), 50)},
    };
    for (const auto& [what, bytes] : damages) {
        Rewrite(bytes);
        try {
            MapWordImage(Path());
            // Reached only when the damaged image was mapped without an exception.
            ADD_FAILURE() << what << ": accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(Path()), std::string::npos) << what << ": " << error.what();
        }
    }
}

TEST_F(DamagedImage, MissingIsRefused)
{
    std::filesystem::remove(Path());
    EXPECT_THROW(MapWordImage(Path()), std::runtime_error);
    // Loading must fail too, rather than give a dictionary without its image.
    EXPECT_THROW(Dictionary::Load(WordLanguage::English, _folder.string()), std::runtime_error);
}

} // namespace
} // namespace Tazmerin::Words
