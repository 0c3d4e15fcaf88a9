// Received text is checked eight bytes at a time where it holds only ASCII and two-byte letters,
// and byte by byte from the first word that holds anything else; a text of up to 16 such bytes
// is checked and copied inline. Whatever the bytes and wherever they fall against those words,
// a text must be kept exactly when the decoder of the text module takes every sequence in it,
// and otherwise come out with each malformed byte replaced.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/packet_catalog.h"
#include "protocol/packet_codec.h"
#include "protocol/utf8.h"
#include "support/bytes.h"
#include "text/utf8.h"

namespace TazmerinServer::Common {
namespace {

using Packets::Response::WordUpdateResponse;
using Tazmerin::Testing::Concat;
using Tazmerin::Testing::Little;
using Tazmerin::Testing::WireString;

// Well-formed by the sequence decoder, one sequence after another.
bool EverySequenceDecodes(std::string_view text)
{
    for (std::size_t offset = 0; offset < text.size();) {
        const Tazmerin::Utf8::Decoded decoded = Tazmerin::Utf8::DecodeAt(text, offset);
        if (!decoded.Valid) {
            return false;
        }
        offset += decoded.Length;
    }
    return true;
}

// What the inline check of short texts must take: up to 16 bytes, every sequence decoding and
// none longer than two bytes.
bool IsShortOfTwoByteLetters(std::string_view text)
{
    if (text.size() > 16) {
        return false;
    }
    for (std::size_t offset = 0; offset < text.size();) {
        const Tazmerin::Utf8::Decoded decoded = Tazmerin::Utf8::DecodeAt(text, offset);
        if (!decoded.Valid || decoded.Length > 2) {
            return false;
        }
        offset += decoded.Length;
    }
    return true;
}

// Both checks against the decoder; counts the texts either gets wrong.
int Misjudged(std::string_view text)
{
    const bool whole = Tazmerin::Utf8::IsWellFormed(text) != EverySequenceDecodes(text);
    const bool shortText = Tazmerin::Utf8::IsShortTextOfTwoByteLetters(text) != IsShortOfTwoByteLetters(text);
    return whole || shortText ? 1 : 0;
}

std::string Hex(std::string_view text)
{
    return Tazmerin::Testing::Hex(Tazmerin::Testing::Text(text));
}

// The bytes where a lead's class or a continuation's allowed range begins or ends.
const std::vector<unsigned char> kEdgeBytes = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF,
                                               0xC0, 0xC1, 0xC2, 0xC4, 0xDF, 0xE0, 0xE1, 0xEC, 0xED,
                                               0xEF, 0xF0, 0xF3, 0xF4, 0xF5, 0xF8, 0xFF};

// Where a sequence starts against the eight-byte words, and how much follows it: before, across
// and after a word's end, and in a short last word.
const std::vector<std::size_t> kBefore = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 14, 15, 16};
const std::vector<std::size_t> kAfter = {0, 1, 2, 4, 7};

TEST(ReceivedText, EveryShortSequenceAtEveryPlaceInAWordIsJudgedAsTheDecoderDoes)
{
    int mismatches = 0;
    std::string text;
    for (const unsigned char first : kEdgeBytes) {
        for (const unsigned char second : kEdgeBytes) {
            for (const unsigned char third : kEdgeBytes) {
                const char sequence[] = {static_cast<char>(first), static_cast<char>(second), static_cast<char>(third)};
                for (const std::size_t before : kBefore) {
                    for (const std::size_t after : kAfter) {
                        text.assign(before, 'a');
                        text.append(sequence, 3);
                        text.append(after, 'z');
                        if (Misjudged(text) != 0 && ++mismatches <= 5) {
                            ADD_FAILURE() << Hex(text);
                        }
                    }
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(ReceivedText, FourByteSequencesAndTheirCutsAreJudgedAsTheDecoderDoes)
{
    const std::vector<std::string> sequences = {"\xF0\x9F\x98\x80", "\xF4\x8F\xBF\xBF", "\xF4\x90\x80\x80",
                                                "\xF0\x8F\xBF\xBF", "\xF1\x80\x80\x80", "\xF3\xBF\xBF\xBF",
                                                "\xE2\x82\xAC",     "\xED\x9F\xBF",     "\xED\xA0\x80",
                                                "\xE0\x9F\xBF",     "\xE0\xA0\x80",     "\xC4\x9F"};
    for (const std::string& sequence : sequences) {
        for (std::size_t kept = 1; kept <= sequence.size(); ++kept) {
            for (const std::size_t before : kBefore) {
                for (const std::size_t after : kAfter) {
                    // Two-byte letters around it, so that the word check is what meets it.
                    const std::string text = Tazmerin::Testing::Repeat("\xC3\xA7", before / 2) +
                                             std::string(before % 2, 'a') + sequence.substr(0, kept) +
                                             std::string(after, 'z');
                    EXPECT_EQ(Misjudged(text), 0) << Hex(text);
                }
            }
        }
    }
}

// Names in Turkish, Russian and Greek, as a room shows them: two-byte letters at every place in
// a word, and each of them broken in every way one byte can be.
TEST(ReceivedText, TwoByteLettersAreKeptAndEachBrokenOneIsRefused)
{
    const std::vector<std::string> names = {"Ay\xC5\x9F" "e Y\xC4\xB1lmaz", "\xC4\xB0" "brahim \xC5\x9E" "en",
                                            "\xD0\x9D\xD0\xB0\xD1\x82\xD0\xB0\xD1\x88\xD0\xB0",
                                            "\xCE\x9D\xCE\xAF\xCE\xBA\xCE\xB7\xCF\x82 42",
                                            Tazmerin::Testing::Repeat("\xC3\xBC", 13)};
    for (const std::string& name : names) {
        for (std::size_t shift = 0; shift < 8; ++shift) {
            const std::string text = std::string(shift, '_') + name;
            ASSERT_TRUE(EverySequenceDecodes(text));
            EXPECT_TRUE(Tazmerin::Utf8::IsWellFormed(text)) << Hex(text);
            EXPECT_EQ(Tazmerin::Utf8::IsShortTextOfTwoByteLetters(text), text.size() <= 16) << Hex(text);
            for (std::size_t at = 0; at < text.size(); ++at) {
                for (const unsigned char byte : kEdgeBytes) {
                    std::string broken = text;
                    broken[at] = static_cast<char>(byte);
                    EXPECT_EQ(Misjudged(broken), 0) << Hex(broken);
                }
                const std::string shortened = text.substr(0, at) + text.substr(at + 1);
                EXPECT_EQ(Misjudged(shortened), 0) << Hex(shortened);
            }
        }
    }
}

// Random texts drawn from ASCII, letters of every length and stray bytes, decoded from the wire:
// a text comes back as it was sent when it is well-formed, and otherwise with each malformed byte
// replaced, exactly as the text module's own replacement gives it.
TEST(ReceivedText, DecodedTextIsTheTextOrItsReplacement)
{
    const std::vector<std::string> pieces = {"a", "Z", " ", "7", "\xC3\xA7", "\xC4\xB1", "\xD0\x96", "\xE2\x82\xAC",
                                             "\xE4\xB8\xAD", "\xF0\x9F\x98\x80", "\x80", "\xBF", "\xC0", "\xC3",
                                             "\xE2\x82", "\xED\xA0\x80", "\xF5", "\xFF"};
    std::mt19937 random(16);
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    // Mostly clean pieces, so that long well-formed runs meet the occasional broken byte.
    std::uniform_int_distribution<std::size_t> pickClean(0, 9);
    std::uniform_int_distribution<int> count(0, 24);
    PacketCodec codec;
    std::string received;
    codec.Subscribe<WordUpdateResponse>([&](const WordUpdateResponse& update) { received = update.Word; });
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const int pieceCount = count(random);
        const bool clean = round % 2 == 0;
        for (int i = 0; i < pieceCount; ++i) {
            text += pieces[clean ? pickClean(random) : pick(random)];
        }
        ASSERT_EQ(Misjudged(text), 0) << Hex(text);
        // The message ends with the text, so that no read may go past its last byte.
        const auto message = Concat({Little(WordUpdateResponse::TypeId, 8), WireString(text)});
        received = "unset";
        ASSERT_EQ(codec.Decode(message).Status, DecodeStatus::Ok);
        EXPECT_EQ(Hex(received), Hex(SanitizeUtf8(text)));
        if (EverySequenceDecodes(text)) {
            EXPECT_EQ(received, text);
        }
    }
}


// A reused string takes every length of short text over every length it held before, from its
// own small storage to a heap one and back.
TEST(ReceivedText, EveryLengthIsCopiedOverEveryLengthBefore)
{
    PacketCodec codec;
    const WordUpdateResponse* last = nullptr;
    codec.Subscribe<WordUpdateResponse>([&](const WordUpdateResponse& update) { last = &update; });
    const auto text = [](std::size_t size, char letter) {
        // Two-byte letters and ASCII, so that the inline path takes it.
        std::string made;
        while (made.size() + 2 <= size) {
            made += "\xC5";
            made += static_cast<char>(0x9E + made.size() % 2);
        }
        made.append(size - made.size(), letter);
        return made;
    };
    for (std::size_t before = 0; before <= 20; ++before) {
        for (std::size_t now = 0; now <= 20; ++now) {
            for (const std::size_t size : {before, now}) {
                const std::string sent = text(size, static_cast<char>('a' + size));
                const auto message = Concat({Little(WordUpdateResponse::TypeId, 8), WireString(sent)});
                ASSERT_EQ(codec.Decode(message).Status, DecodeStatus::Ok);
                ASSERT_NE(last, nullptr);
                ASSERT_EQ(Hex(last->Word), Hex(sent)) << before << " then " << now;
            }
        }
    }
}

} // namespace
} // namespace TazmerinServer::Common
